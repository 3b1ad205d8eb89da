#include "server/board_charts.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "server/html.h"

namespace {

struct KindStyle {
  BarKind kind;
  const char* name;    // the class
  const char* fill;
  const char* legend;
};

// The board's blue is the window's own for this processor's cells; the
// references are in the chart's magenta.
constexpr std::array<KindStyle, 3> kKindStyles{{
    {BarKind::measured, "measured", "#3287ff", "processor measured here (median index)"},
    {BarKind::reference, "reference", "#ff007d", "reference processor of the program"},
    {BarKind::thisResult, "this-result", "#ffa000", "this result"},
}};

const KindStyle& styleOf(BarKind kind) {
  return *std::find_if(kKindStyles.begin(), kKindStyles.end(), [&](const KindStyle& s) { return s.kind == kind; });
}

// The charts' geometry, in SVG units.
struct BarChartLayout {
  int width;
  int labelRight;  // the labels end here
  int barLeft;     // every bar starts here
  int longestBar;  // the longest bar's length; its value text follows it
  int rowHeight;
  int barHeight;
  int legendHeight;
  std::size_t longestLabel;  // characters
};
constexpr BarChartLayout kBars{.width = 960,
                               .labelRight = 322,
                               .barLeft = 330,
                               .longestBar = 420,
                               .rowHeight = 22,
                               .barHeight = 14,
                               .legendHeight = 26,
                               .longestLabel = 46};

// The runs chart: the plot's edges inside the picture, the widest a bar
// gets, and up to how many runs are numbered under their bars.
struct RunsChartLayout {
  int width, height;
  int plotLeft, plotRight, plotTop, plotBottom;
  double widestBar;
  std::size_t mostRunNumbers;
};
constexpr RunsChartLayout kRuns{960, 240, 56, 950, 16, 210, 48, 40};

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string out(text);
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

std::string svgOpen(int width, int height, std::string_view title) {
  return "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(width) + " " +
         std::to_string(height) + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" role=\"img\" aria-label=\"" + escapeHtml(title) + "\"><title>" + escapeHtml(title) + "</title>\n";
}

std::string legend(const std::vector<ChartBar>& bars) {
  std::string out;
  int x = 0;
  for (const KindStyle& style : kKindStyles) {
    if (std::none_of(bars.begin(), bars.end(), [&](const ChartBar& bar) { return bar.kind == style.kind; })) continue;
    out += "<g class=\"legend " + std::string(style.name) + "\"><rect x=\"" + std::to_string(x) +
           "\" y=\"4\" width=\"14\" height=\"14\" fill=\"" + style.fill + "\"/><text x=\"" + std::to_string(x + 20) +
           "\" y=\"16\">" + escapeHtml(style.legend) + "</text></g>\n";
    x += 320;
  }
  return out;
}

std::string barRow(const ChartBar& bar, int y, double scale) {
  const KindStyle& style = styleOf(bar.kind);
  const double length = bar.value > 0 ? static_cast<double>(bar.value) * scale : 0.0;
  const std::string textY = std::to_string(y + kBars.barHeight - 3);
  std::string label = "<text class=\"label\" x=\"" + std::to_string(kBars.labelRight) + "\" y=\"" + textY +
                      "\" text-anchor=\"end\">" + escapeHtml(shortenText(bar.label, kBars.longestLabel)) + "</text>";
  if (!bar.href.empty()) label = "<a href=\"" + escapeHtml(bar.href) + "\">" + label + "</a>";
  return "<g class=\"row " + std::string(style.name) + "\"><title>" + escapeHtml(bar.label) + ": " +
         escapeHtml(bar.valueText) + "</title>" + label + "<rect class=\"bar " + style.name + "\" x=\"" +
         std::to_string(kBars.barLeft) + "\" y=\"" + std::to_string(y) + "\" width=\"" + number(length) + "\" height=\"" +
         std::to_string(kBars.barHeight) + "\" fill=\"" + style.fill + "\" data-value=\"" + std::to_string(bar.value) +
         "\"/><text class=\"value\" x=\"" + number(kBars.barLeft + length + 6) + "\" y=\"" + textY + "\">" +
         escapeHtml(bar.valueText) + "</text></g>\n";
}

}  // namespace

std::string barChartSvg(const std::vector<ChartBar>& bars, std::string_view title) {
  std::int64_t longest = 1;
  for (const ChartBar& bar : bars) longest = std::max(longest, bar.value);
  const double scale = static_cast<double>(kBars.longestBar) / static_cast<double>(longest);
  const int height = kBars.legendHeight + kBars.rowHeight * static_cast<int>(bars.size()) + 6;
  std::string out = svgOpen(kBars.width, height, title) + legend(bars);
  int y = kBars.legendHeight + 4;
  for (const ChartBar& bar : bars) {
    out += barRow(bar, y, scale);
    y += kBars.rowHeight;
  }
  return out + "</svg>\n";
}

std::string runsChartSvg(const std::vector<RunPoint>& runs, double median, std::string_view title) {
  std::int64_t highest = 1;
  for (const RunPoint& run : runs) highest = std::max(highest, run.index);
  const double scale = static_cast<double>(kRuns.plotBottom - kRuns.plotTop) / static_cast<double>(highest);
  const double pitch = static_cast<double>(kRuns.plotRight - kRuns.plotLeft) / static_cast<double>(std::max<std::size_t>(runs.size(), 1));
  // Bars touch where there are many runs, and stay slim where there are few.
  const double width = std::min(runs.size() > 200 ? pitch : pitch * 0.8, kRuns.widestBar);
  std::string out = svgOpen(kRuns.width, kRuns.height, title);
  out += "<line class=\"axis\" x1=\"" + std::to_string(kRuns.plotLeft) + "\" y1=\"" + std::to_string(kRuns.plotBottom) +
         "\" x2=\"" + std::to_string(kRuns.plotRight) + "\" y2=\"" + std::to_string(kRuns.plotBottom) + "\" stroke=\"#888\"/>\n";
  out += "<text class=\"axis\" x=\"" + std::to_string(kRuns.plotLeft - 6) + "\" y=\"" + std::to_string(kRuns.plotTop + 4) +
         "\" text-anchor=\"end\">" + std::to_string(highest) + "</text><text class=\"axis\" x=\"" +
         std::to_string(kRuns.plotLeft - 6) + "\" y=\"" + std::to_string(kRuns.plotBottom + 4) + "\" text-anchor=\"end\">0</text>\n";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const RunPoint& run = runs[i];
    const double height = run.index > 0 ? static_cast<double>(run.index) * scale : 0.0;
    const double x = kRuns.plotLeft + pitch * static_cast<double>(i) + (pitch - width) / 2;
    out += "<rect class=\"run" + std::string(run.outlier ? " outlier" : "") + "\" x=\"" + number(x) + "\" y=\"" +
           number(kRuns.plotBottom - height) + "\" width=\"" + number(width) + "\" height=\"" + number(height) +
           "\" fill=\"" + (run.outlier ? "#ff007d" : "#3287ff") + "\" data-value=\"" + std::to_string(run.index) +
           "\"><title>run " + std::to_string(i + 1) + ": index " + std::to_string(run.index) +
           (run.outlier ? " (an outlier)" : "") + "</title></rect>\n";
    if (runs.size() <= kRuns.mostRunNumbers)
      out += "<text class=\"axis\" x=\"" + number(x + width / 2) + "\" y=\"" + std::to_string(kRuns.plotBottom + 16) +
             "\" text-anchor=\"middle\">" + std::to_string(i + 1) + "</text>\n";
  }
  const std::string medianY = number(kRuns.plotBottom - std::max(median, 0.0) * scale);
  out += "<line class=\"median\" x1=\"" + std::to_string(kRuns.plotLeft) + "\" y1=\"" + medianY + "\" x2=\"" +
         std::to_string(kRuns.plotRight) + "\" y2=\"" + medianY + "\" stroke=\"#ffa000\" stroke-width=\"2\" " +
         "stroke-dasharray=\"8 4\"><title>median " + number(median) + "</title></line>\n";
  return out + "</svg>\n";
}
