#pragma once

// The board's charts as inline SVG: plain shapes and text that a browser
// draws without any script, coloured by presentation attributes (the
// server's Content-Security-Policy allows no inline style). Every text
// given is escaped here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a bar stands for; each kind has its colour and a legend entry.
enum class BarKind {
  measured,    // a processor model measured on this board
  reference,   // one of the program's 19 reference processors
  thisResult,  // the result the page is about
};

struct ChartBar {
  std::string label;      // any text; shortened to fit, whole in the bar's tooltip
  std::int64_t value = 0;  // the bar's length, in proportion; 0 or less draws none
  std::string valueText;  // shown after the bar
  BarKind kind = BarKind::measured;
  std::string href;       // where the label links to; "" for no link
};

// One horizontal bar a row, in the order given, under a legend of the
// kinds present: every bar's length is its value times the same scale, the
// longest bar reaching the chart's right side. Each bar's rect carries its
// kind as a class ("bar measured") and its value as data-value. `title`
// names the chart for readers that do not see it.
std::string barChartSvg(const std::vector<ChartBar>& bars, std::string_view title);

// A run as the runs chart shows it.
struct RunPoint {
  std::int64_t index = 0;
  bool outlier = false;
};

// One vertical bar a run, in run order, heights in proportion to the
// indexes, with the median as a dashed line across and each bar's run and
// index in its tooltip; outliers in a colour of their own.
std::string runsChartSvg(const std::vector<RunPoint>& runs, double median, std::string_view title);
