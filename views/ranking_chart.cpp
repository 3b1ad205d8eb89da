#include "views/ranking_chart.h"

#include <array>
#include <cstdint>

#include "app/ranking.h"
#include "app/scoring.h"

namespace {

constexpr int kRows = 20;
constexpr int kFirstReferenceRow = 1;

// The frame and the bar geometry: one score unit is one pixel of bar length.
constexpr int kFrameLeft = 16;
constexpr int kFrameTop = 239;
constexpr int kFrameRight = 1008;
constexpr int kFrameBottom = 575;
constexpr std::uint16_t kDotted = 0xAAAA;
constexpr std::uint16_t kSolid = 0xFFFF;
constexpr int kBarOriginX = 367;
constexpr int kTopBarY = 248;
constexpr int kRowPitch = 16;
constexpr int kBarLines = 9;
constexpr int kValueGap = 5;

// Each label's cell row starts on its bar's top pixel line.
constexpr int kFirstLabelRow = 32;
constexpr int kLabelRowPitch = 2;
constexpr int kLabelColumn = 4;

// A row-0 score from here on does not fit between the bar origin and the
// frame, so the warning takes the place of its bar.
constexpr std::int32_t kOutOfScale = 620;
constexpr int kWarningRow = 32;
constexpr int kWarningColumn = 46;
constexpr int kWarningCycles = 3;
constexpr int kWarningStepMs = 100;
constexpr const char* kWarningText = "Indice VORLANdine fuera de escala / VORLANdine index out of scale";

constexpr Color kBlack = 0xFF000000;
constexpr Color kWhite = 0xFFFFFFFF;
constexpr Color kThisProcessorCells = 0xFF3287FF;

using Ramp = std::array<Color, kBarLines>;

// A row's colours; each bar is bright along its top line and darker towards
// its bottom line.
struct Scheme {
  Color label;
  Ramp bar;
  Color value;
};

constexpr Scheme kThisProcessor{
    kBlack,
    {0xFF32A5FF, 0xFF329BEB, 0xFF3291D7, 0xFF3287C3, 0xFF327DAF, 0xFF32739B, 0xFF326987, 0xFF325F73, 0xFF32555F},
    0xFF28A5FF};
constexpr Scheme kOddRows{
    0xFFFF007D,
    {0xFFFF007D, 0xFFEB007C, 0xFFD7007B, 0xFFC3007A, 0xFFAF0079, 0xFF9B0078, 0xFF870077, 0xFF730076, 0xFF5F0075},
    0xFFFF9682};
constexpr Scheme kEvenRows{
    0xFF37C837,
    {0xFF37FF37, 0xFF36EB36, 0xFF35D735, 0xFF34C334, 0xFF33AF33, 0xFF329B32, 0xFF318731, 0xFF307330, 0xFF2F5F2F},
    kWhite};

// The warning steps through these colours once per cycle.
constexpr Ramp kWarningRamp{0xFFC86496, 0xFFC86AA0, 0xFFC870AA, 0xFFC876B4, 0xFFC87CBE,
                            0xFFC882C8, 0xFFC888D2, 0xFFC88EDC, 0xFFC894E6};

int barY(int row) { return kTopBarY + kRowPitch * row; }
int labelRow(int row) { return kFirstLabelRow + kLabelRowPitch * row; }

// A negative score runs leftwards from the origin; the screen cuts off what
// leaves the frame.
void drawBar(Screen& screen, int row, std::int32_t score, const Scheme& scheme) {
  const int y = barY(row);
  for (int k = 0; k < kBarLines; ++k) {
    screen.setColor(scheme.bar[k]);
    screen.drawLine(kBarOriginX, y + k, kBarOriginX + score, y + k, kSolid);
  }
  screen.setColor(scheme.value);
  screen.drawText(kBarOriginX + score + kValueGap, y, formatInt(score));
}

// 27 steps of 100 ms; a waiting key cuts one step short and stays queued for
// the command loop.
void flashOutOfScaleWarning(Screen& screen, std::int32_t score) {
  // A leading space where a negative score would carry its minus sign.
  Text spacedScore(1, ' ');
  spacedScore += formatInt(score);
  for (int cycle = 0; cycle < kWarningCycles; ++cycle)
    for (const Color colour : kWarningRamp) {
      screen.setColor(colour);
      screen.pause(kWarningStepMs);
      screen.locate(kWarningRow, kWarningColumn);
      screen.printText(kWarningText, false);
      screen.printText(spacedScore, true);
    }
}

}  // namespace

void drawRankingChart(Screen& screen, const ScoreTable& scores) {
  const ScoreTable table = chartOrder(scores);

  screen.setColor(kWhite);
  screen.drawBox(kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, kDotted);

  screen.setColor(kThisProcessor.label, kThisProcessorCells);
  screen.locate(labelRow(0), kLabelColumn);
  screen.printText(table.labels[0], true);
  if (table.scores[0] < kOutOfScale)
    drawBar(screen, 0, table.scores[0], kThisProcessor);
  else
    flashOutOfScaleWarning(screen, table.scores[0]);

  screen.setColor(std::nullopt, kBlack);
  for (int row = kFirstReferenceRow; row < kRows; ++row) {
    const Scheme& scheme = row % 2 == 1 ? kOddRows : kEvenRows;
    screen.setColor(scheme.label);
    screen.locate(labelRow(row), kLabelColumn);
    screen.printText(table.labels[row], true);
    drawBar(screen, row, table.scores[row], scheme);
  }
}
