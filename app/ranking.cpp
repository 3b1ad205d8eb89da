/*
 * Ranks this machine among the reference rows. chartOrder sorts a list of row numbers rather than
 * the rows themselves, then copies labels and scores through that list, so each label stays with
 * its score. rankOf counts the higher reference scores without sorting anything.
 */
#include "app/ranking.h"

#include <array>
#include <cstddef>
#include <numeric>
#include <utility>

namespace {

// The exchange loops over rows first to last - 1 of `order`, a list of row
// numbers of `table`, compared by their scores.
template <std::size_t Size>
void exchangeLoops(std::array<std::size_t, Size>& order, std::size_t first, const ScoreTable& table) {
  for (std::size_t i = first; i < Size; ++i)
    for (std::size_t j = first; j < Size; ++j)
      if (table.scores[order[i]] > table.scores[order[j]]) std::swap(order[i], order[j]);
}

std::array<std::size_t, 20> identityOrder() {
  std::array<std::size_t, 20> order{};
  std::iota(order.begin(), order.end(), std::size_t{0});
  return order;
}

}  // namespace

ScoreTable chartOrder(const ScoreTable& table) {
  std::array<std::size_t, 20> order = identityOrder();
  // Starting at 1 keeps position 0 out of both loops, so row 0 stays first whatever its score,
  // kNoScore included.
  exchangeLoops(order, 1, table);
  ScoreTable ordered;
  for (std::size_t row = 0; row < order.size(); ++row) {
    ordered.labels[row] = table.labels[order[row]];
    ordered.scores[row] = table.scores[order[row]];
  }
  return ordered;
}

int rankOf(const ScoreTable& table, std::int32_t index) {
  int above = 0;
  for (std::size_t row = 1; row < table.scores.size(); ++row) above += table.scores[row] > index ? 1 : 0;
  return 1 + above;
}
