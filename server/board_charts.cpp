/*
 * Builds the board's two SVG charts as strings from plain values. Both charts work the same way:
 * find the largest value (at least 1), derive one scale from the layout constants, open the
 * picture with svgOpen, then append one group of shapes per bar or run before closing it. Every
 * text and attribute value passes through escapeHtml, by way of element and attribute. Colours
 * come from kKindStyles for the bar chart and from literals for the runs chart, and they are set
 * as attributes rather than styles.
 */
#include "server/board_charts.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "server/html.h"

namespace {

// Links each bar kind to the CSS class its shapes carry, its fill colour and its legend text.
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

// Each of the three BarKind values has exactly one entry in kKindStyles, so the search always
// finds one and the dereference is never of end().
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
// Labels end at x 322 and are right-aligned; bars start 8 units later at 330. The longest bar ends
// at 750, which leaves 210 units for its value text inside the 960-wide picture.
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
// Positional: a 960 by 240 picture whose plot runs from x 56 to 950 and y 16 to 210 (894 by 194),
// with bars at most 48 wide and run numbers drawn for up to 40 runs.
constexpr RunsChartLayout kRuns{960, 240, 56, 950, 16, 210, 48, 40};

// "%.2f" always prints a decimal point, so stripping trailing zeros stops at it at the latest:
// 12.50 gives "12.5" and 3.00 gives "3".
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string out(text);
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

// ` name="value"`, the value escaped. Appended piece by piece: GCC 12 warns
// falsely (-Wrestrict, bug 105329) on a sum of strings begun by a literal.
std::string attribute(std::string_view name, std::string_view value) {
  std::string out(" ");
  out.append(name).append("=\"").append(escapeHtml(value)).append("\"");
  return out;
}

std::string attribute(std::string_view name, double value) { return attribute(name, number(value)); }

// <name attributes>text</name>, the text escaped.
std::string element(std::string_view name, const std::string& attributes, std::string_view text) {
  std::string out("<");
  out.append(name).append(attributes).append(">").append(escapeHtml(text)).append("</").append(name).append(">");
  return out;
}

// The same width and height go into the viewBox, so one SVG unit is one pixel at the picture's
// natural size.
std::string svgOpen(int width, int height, std::string_view title) {
  return "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\"" +
         attribute("viewBox", "0 0 " + std::to_string(width) + " " + std::to_string(height)) +
         attribute("width", width) + attribute("height", height) + " role=\"img\"" + attribute("aria-label", title) + ">" +
         element("title", "", title) + "\n";
}

// Only kinds that some bar has get an entry, in kKindStyles order, each 320 units to the right of
// the one before. With no reference bars, the "this result" entry takes the second slot at x 320.
std::string legend(const std::vector<ChartBar>& bars) {
  std::string out;
  int x = 0;
  for (const KindStyle& style : kKindStyles) {
    if (std::none_of(bars.begin(), bars.end(), [&](const ChartBar& bar) { return bar.kind == style.kind; })) continue;
    out += "<g" + attribute("class", std::string("legend ") + style.name) + "><rect" + attribute("x", x) +
           " y=\"4\" width=\"14\" height=\"14\"" + attribute("fill", style.fill) + "/>" +
           element("text", attribute("x", x + 20) + " y=\"16\"", style.legend) + "</g>\n";
    x += 320;
  }
  return out;
}

// The text baseline sits 3 units above the bar's bottom (y + 11). The label is cut to 46
// characters, but the title tooltip keeps it whole, and the value text starts 6 units after the
// bar's end. A value of 0 or less gives a zero-width rect while still keeping its raw value in
// data-value.
std::string barRow(const ChartBar& bar, int y, double scale) {
  const KindStyle& style = styleOf(bar.kind);
  const double length = bar.value > 0 ? static_cast<double>(bar.value) * scale : 0.0;
  const std::string textY = attribute("y", y + kBars.barHeight - 3);
  std::string label = element("text", " class=\"label\"" + attribute("x", kBars.labelRight) + textY +
                                          " text-anchor=\"end\"", shortenText(bar.label, kBars.longestLabel));
  if (!bar.href.empty()) label = "<a" + attribute("href", bar.href) + ">" + label + "</a>";
  return "<g" + attribute("class", std::string("row ") + style.name) + ">" +
         element("title", "", bar.label + ": " + bar.valueText) + label + "<rect" +
         attribute("class", std::string("bar ") + style.name) + attribute("x", kBars.barLeft) + attribute("y", y) +
         attribute("width", length) + attribute("height", kBars.barHeight) + attribute("fill", style.fill) +
         attribute("data-value", std::to_string(bar.value)) + "/>" +
         element("text", " class=\"value\"" + attribute("x", kBars.barLeft + length + 6) + textY, bar.valueText) +
         "</g>\n";
}

// The runs chart's frame: the base line and the scale's two ends.
std::string runsAxis(std::int64_t highest) {
  // The top label shows the highest index, which the scale maps to plotTop, and the bottom label
  // shows 0 at the base line.
  const std::string labelX = attribute("x", kRuns.plotLeft - 6) + " text-anchor=\"end\"";
  return "<line class=\"axis\"" + attribute("x1", kRuns.plotLeft) + attribute("y1", kRuns.plotBottom) +
         attribute("x2", kRuns.plotRight) + attribute("y2", kRuns.plotBottom) + " stroke=\"#888\"/>\n" +
         element("text", " class=\"axis\"" + labelX + attribute("y", kRuns.plotTop + 4), std::to_string(highest)) +
         element("text", " class=\"axis\"" + labelX + attribute("y", kRuns.plotBottom + 4), "0") + "\n";
}

// The rect's y is plotBottom minus its height, so bars rise from the base line. For example, index
// 97 at scale 194/194 is 97 tall and starts at y 113.
std::string runBar(std::size_t number, const RunPoint& run, double x, double width, double scale) {
  const double height = run.index > 0 ? static_cast<double>(run.index) * scale : 0.0;
  return "<rect" + attribute("class", run.outlier ? "run outlier" : "run") + attribute("x", x) +
         attribute("y", kRuns.plotBottom - height) + attribute("width", width) + attribute("height", height) +
         attribute("fill", run.outlier ? "#ff007d" : "#3287ff") + attribute("data-value", std::to_string(run.index)) +
         ">" +
         element("title", "",
                 "run " + std::to_string(number) + ": index " + std::to_string(run.index) +
                     (run.outlier ? " (an outlier)" : "")) +
         "</rect>\n";
}

}  // namespace

std::string barChartSvg(const std::vector<ChartBar>& bars, std::string_view title) {
  // Starting at 1 keeps the scale finite when there are no bars or every value is 0 or less.
  std::int64_t longest = 1;
  for (const ChartBar& bar : bars) longest = std::max(longest, bar.value);
  // Example: a longest value of 2000 gives a scale of 0.21, so a bar of 1000 is 210 units long.
  const double scale = static_cast<double>(kBars.longestBar) / static_cast<double>(longest);
  // The legend strip, one row per bar and 6 units of margin: 20 bars give 26 + 440 + 6 = 472.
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
  // As in barChartSvg, a floor of 1 avoids dividing by zero.
  std::int64_t highest = 1;
  for (const RunPoint& run : runs) highest = std::max(highest, run.index);
  const double scale = static_cast<double>(kRuns.plotBottom - kRuns.plotTop) / static_cast<double>(highest);
  // With no runs one slot is assumed, so the pitch stays finite and only the axis and median line
  // are drawn.
  const std::size_t slots = std::max<std::size_t>(runs.size(), 1);
  const double pitch = static_cast<double>(kRuns.plotRight - kRuns.plotLeft) / static_cast<double>(slots);
  // Bars touch where there are many runs, and stay slim where there are few.
  const double width = std::min(runs.size() > 200 ? pitch : pitch * 0.8, kRuns.widestBar);
  std::string out = svgOpen(kRuns.width, kRuns.height, title) + runsAxis(highest);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const double x = kRuns.plotLeft + pitch * static_cast<double>(i) + (pitch - width) / 2;
    out += runBar(i + 1, runs[i], x, width, scale);
    // Runs are numbered from 1, and only when there are at most 40 of them; beyond that the
    // numbers would crowd each other.
    if (runs.size() <= kRuns.mostRunNumbers)
      out += element("text",
                     " class=\"axis\"" + attribute("x", x + width / 2) + attribute("y", kRuns.plotBottom + 16) +
                         " text-anchor=\"middle\"",
                     std::to_string(i + 1)) +
             "\n";
  }
  // A negative median is drawn on the base line. The median uses the same scale as the bars, so it
  // lines up with their tops.
  const double medianY = kRuns.plotBottom - std::max(median, 0.0) * scale;
  out += "<line class=\"median\"" + attribute("x1", kRuns.plotLeft) + attribute("y1", medianY) +
         attribute("x2", kRuns.plotRight) + attribute("y2", medianY) +
         " stroke=\"#ffa000\" stroke-width=\"2\" stroke-dasharray=\"8 4\">" +
         element("title", "", "median " + number(median)) + "</line>\n";
  return out + "</svg>\n";
}
