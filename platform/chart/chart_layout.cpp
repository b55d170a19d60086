/*
 * Works out chart geometry without drawing anything: axis ranges and their labels, bar rectangles,
 * which category labels fit, pie slice angles, outlines and hit tests, legend lines, palette
 * colours, and the view fractions used for zooming and panning. NiceAxis and NiceTimeAxis choose a
 * step and hand it to ScaleOn; the TAxisScale they return maps values to pixels for BarRects and
 * for the drawing code. PieLayout builds a TPieGeometry, which PieHitTest, PiePoint and
 * SlicePolygon then read. A view is a set of fractions in 0..1: ViewedPlot turns one into pixels,
 * ZoomedView and PannedView derive a new one, and ViewStep blends two.
 */
#include "platform/chart/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/rtl/ansi_chars.h"
#include "platform/rtl/format_settings.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Slack for values that land a rounding error beyond a step.
constexpr double kEpsilon = 1e-9;

// Snaps lo down and hi up to multiples of step. kEpsilon stops a value a rounding error past a
// multiple from costing a whole extra step. Example: lo -3, hi 17, step 5 gives Min floor(-0.6)*5
// = -5 and Max ceil(3.4)*5 = 20.
TAxisScale ScaleOn(double lo, double hi, double step) {
  TAxisScale scale;
  scale.Step = step;
  scale.Min = std::floor(lo / step + kEpsilon) * step;
  scale.Max = std::ceil(hi / step - kEpsilon) * step;
  // Equal bounds would leave no extent, and ToPixel then puts every value at bottom, so one step
  // is added.
  if (scale.Max <= scale.Min) scale.Max = scale.Min + step;
  return scale;
}

// Callers format with snprintf and "." in the format; each "." is replaced by the separator from
// FormatSettings.
std::string WithDecimalSeparator(std::string text) {
  const char separator = FormatSettings().DecimalSeparator;
  std::replace(text.begin(), text.end(), '.', separator);
  return text;
}

// Packs red into the low byte, then green, then blue; DarkerColor unpacks the same layout.
constexpr TColor Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

}  // namespace

std::vector<double> TAxisScale::Ticks() const {
  std::vector<double> ticks;
  if (Step <= 0) return ticks;
  // Counts the intervals, with slack so that a quotient such as 4.9999999 counts as 5. Example:
  // Min -5, Max 20, Step 5 gives count 5 and ticks -5, 0, 5, 10, 15, 20, both ends included; the
  // 1000 cap bounds the loop for tiny steps.
  const int count = static_cast<int>(std::floor((Max - Min) / Step + kEpsilon));
  for (int i = 0; i <= count && i <= 1000; ++i) ticks.push_back(Min + i * Step);
  return ticks;
}

// Maps Min to bottom and Max to top in a straight line. Example: Min 0, Max 20, top 10, bottom 110
// puts value 5 at 110 - round(0.25 * 100) = 85. When zoomed, top and bottom may lie outside the
// window.
int TAxisScale::ToPixel(double value, int top, int bottom) const {
  if (Max <= Min) return bottom;
  const double clamped = std::min(std::max(value, Min), Max);
  return bottom - static_cast<int>(std::lround((clamped - Min) / (Max - Min) * (bottom - top)));
}

TAxisScale NiceAxis(double minValue, double maxValue, int maxTicks) {
  // The axis always includes 0, so bars can grow from a zero line.
  const double lo = std::min(0.0, minValue);
  const double hi = std::max(0.0, maxValue);
  // The negated comparison also catches NaN; such input gets the default 0..1 on step 1.
  if (!(hi - lo > 0) || !std::isfinite(hi - lo)) return TAxisScale{};
  // Example: values 3..47 with maxTicks 8 give lo 0, hi 47, raw 5.875 and magnitude 1. Factors 1,
  // 2 and 5 are all below raw, so step stays at 10 and the axis becomes 0..50.
  const double raw = (hi - lo) / std::max(1, maxTicks);
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = 10 * magnitude;
  // Takes the smallest of 1, 2 or 5 times the magnitude that is not below raw; the (1 - kEpsilon)
  // factor keeps a raw of exactly 2 × 10^k from moving up to 5 × 10^k.
  for (double factor : {1.0, 2.0, 5.0})
    if (factor * magnitude >= raw * (1 - kEpsilon)) {
      step = factor * magnitude;
      break;
    }
  return ScaleOn(lo, hi, step);
}

TAxisScale NiceTimeAxis(double maxDays, int maxTicks) {
  // Step lengths in days, where 1/1440 is one minute and 1/24 is one hour, from shortest to
  // longest.
  static const double kSteps[] = {1.0 / 1440, 2.0 / 1440, 5.0 / 1440, 10.0 / 1440, 15.0 / 1440, 30.0 / 1440,
                                  1.0 / 24,   2.0 / 24,   3.0 / 24,   4.0 / 24,    6.0 / 24,    12.0 / 24};
  // A maximum that is not positive or not finite falls back to one hour.
  const double hi = maxDays > 0 && std::isfinite(maxDays) ? maxDays : 1.0 / 24;
  const int ticks = std::max(1, maxTicks);
  // Takes the first step that needs no more than ticks intervals. Example: 0.1 days (144 minutes)
  // with 8 ticks needs 29 intervals at 5 minutes and 10 at 15 minutes, but ceil(4.8) = 5 at 30
  // minutes, giving an axis of 0..150 minutes.
  for (double step : kSteps)
    if (std::ceil(hi / step - kEpsilon) <= ticks) return ScaleOn(0, hi, step);
  // Above 12-hour steps, the axis counts in days; a fractional-day step from NiceAxis is replaced
  // by whole days.
  TAxisScale days = NiceAxis(0, hi, ticks);
  if (days.Step < 1) days = ScaleOn(0, hi, 1);
  return days;
}

std::string TimeAxisText(double days) {
  // Rounds to whole minutes before splitting them. Example: 1.5 days is 2160 minutes, shown as
  // "36" hours and "00" minutes; hours are not wrapped at 24.
  const long long minutes = std::llround(std::fabs(days) * 1440);
  char buffer[32];
  // The minus sign appears only when the rounded minutes are non-zero, so -0.0001 days prints as
  // zeros without a sign.
  std::snprintf(buffer, sizeof buffer, "%s%02lld%c%02lld", days < 0 && minutes > 0 ? "-" : "", minutes / 60,
                FormatSettings().TimeSeparator, minutes % 60);
  return buffer;
}

std::string NumberAxisText(double value, double step) {
  int decimals = 0;
  // The number of decimals is ceil(-log10(step)), capped at 6. Examples: step 0.05 gives 2 and
  // step 0.2 gives 1; kEpsilon keeps an exact power of ten such as 0.1 at 1 decimal instead of 2.
  if (step > 0 && step < 1) decimals = std::min(6, static_cast<int>(std::ceil(-std::log10(step) - kEpsilon)));
  // Ticks computed as Min + i * Step can land a tiny fraction off zero.
  if (std::fabs(value) < step * kEpsilon) value = 0;  // no "-0"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return WithDecimalSeparator(buffer);
}

int SlotCentre(const TPlotRect& plot, int pointCount, int index) {
  if (pointCount <= 0) return plot.Left;
  // The plot width is split into equal slots. Example: width 300 with 4 points gives a slot of 75,
  // so index 1 is centred at Left + round(112.5) = Left + 113.
  const double slot = static_cast<double>(plot.Width()) / pointCount;
  return plot.Left + static_cast<int>(std::lround((index + 0.5) * slot));
}

int SeriesDepth(const TPlotRect& plot, int pointCount, int seriesCount) {
  if (seriesCount <= 1 || pointCount <= 0) return 0;
  const double slot = static_cast<double>(plot.Width()) / pointCount;
  // Spends 15% of a slot on the offsets between series, clamped to 1..8 pixels. Example: width
  // 400, 10 points and 3 series give 40 * 0.15 / 2 = 3.
  return std::max(1, std::min(8, static_cast<int>(slot * 0.15 / (seriesCount - 1))));
}

std::vector<TPlotRect> BarRects(const TPlotRect& plot, int pointCount, const std::vector<double>& values,
                                const TAxisScale& scale, int seriesIndex, int seriesCount, int depth) {
  std::vector<TPlotRect> rects;
  if (pointCount <= 0) return rects;
  const double slot = static_cast<double>(plot.Width()) / pointCount;
  // Series 0 is shifted the most (seriesCount - 1 steps of depth), and the last series is not
  // shifted at all.
  const int depthTotal = depth * std::max(0, seriesCount - 1);
  // A bar takes 70% of the slot left over after the depth offsets. Example: slot 40, depth 3 and 3
  // series leave 34, so the bar is 23 wide, sits 5 pixels into the slot, and series 0 moves a
  // further 6.
  const int barWidth = std::max(1, static_cast<int>((slot - depthTotal) * 0.7));
  const int shift = depth * std::max(0, seriesCount - 1 - seriesIndex);
  // The pixel of 0, clamped into Min..Max. Each bar runs from there to its value, so a negative
  // value hangs below the zero line.
  const int base = scale.ToPixel(std::max(scale.Min, std::min(0.0, scale.Max)), plot.Top, plot.Bottom);
  // Values past pointCount are ignored; a shorter values vector yields fewer rectangles.
  const int count = std::min<int>(pointCount, static_cast<int>(values.size()));
  for (int i = 0; i < count; ++i) {
    // Each slot's left edge is rounded from i * slot on its own, so rounding errors do not add up
    // across slots.
    const int slotLeft = plot.Left + static_cast<int>(std::lround(i * slot));
    TPlotRect r;
    r.Left = slotLeft + static_cast<int>((slot - depthTotal - barWidth) / 2) + shift;
    r.Right = r.Left + barWidth;
    const int y = scale.ToPixel(values[i], plot.Top, plot.Bottom);
    r.Top = std::min(y, base) - shift;
    r.Bottom = std::max(y, base) - shift;
    rects.push_back(r);
  }
  return rects;
}

// Works greedily from the left. The first label is always shown, and each later one is shown only
// if its left edge is at least gap past the right edge of the last shown label. Example: centres
// 10, 30, 50 with widths 30 and gap 4 show the first (-5..25), hide the second (left 15 < 29) and
// show the third (left 35).
std::vector<bool> FittingLabels(const std::vector<int>& centres, const std::vector<int>& widths, int gap) {
  std::vector<bool> shown(centres.size(), false);
  bool any = false;
  int lastRight = 0;
  for (size_t i = 0; i < centres.size() && i < widths.size(); ++i) {
    const int left = centres[i] - widths[i] / 2;
    if (!any || left >= lastRight + gap) {
      shown[i] = true;
      any = true;
      lastRight = left + widths[i];
    }
  }
  return shown;
}

TPieGeometry PieLayout(const TPlotRect& area, const std::vector<double>& values, double startAngle, int customRadiusX,
                       int customRadiusY, bool tilted, double elevation) {
  TPieGeometry pie;
  double total = 0;
  for (double v : values) total += std::max(0.0, v);
  double angle = startAngle;
  for (double v : values) {
    // A negative value sweeps 0 degrees, and a zero total makes every sweep 0. Example: values 1
    // and 3 give sweeps of 90 and 270 degrees.
    const double sweep = total > 0 ? std::max(0.0, v) / total * 360 : 0;
    pie.StartAngle.push_back(std::fmod(angle, 360.0));
    pie.SweepAngle.push_back(sweep);
    angle += sweep;
  }
  double ratio = 1;
  // The vertical squash is the sine of the elevation, but never below 0.2, so a pie seen almost
  // edge-on keeps some height. Example: an elevation of 30 gives 0.5.
  if (tilted) ratio = std::max(0.2, std::fabs(std::sin(elevation * kPi / 180)));
  double rx = customRadiusX > 0 ? customRadiusX : 0;
  if (rx <= 0) {
    // Leave a small border; the rim takes part of the height.
    const double w = std::max(0, area.Width() - 4) / 2.0;
    const double h = std::max(0, area.Height() - 4) / 2.0;
    // A tilted pie's radius is also limited by height shared between the face and the rim.
    // Example: a 404×204 area with ratio 0.5 gives w 200 and h 100, so rx = min(200, 100 / 0.62) ≈
    // 161, RadiusY ≈ 81 and Depth 19.
    rx = tilted ? std::min(w, h / (ratio + 0.12)) : std::min(w, h);
  }
  pie.RadiusX = std::max(0.0, rx);
  pie.RadiusY = customRadiusY > 0 ? customRadiusY : pie.RadiusX * ratio;
  pie.Depth = tilted ? static_cast<int>(std::lround(pie.RadiusX * 0.12)) : 0;
  pie.CentreX = area.Left + area.Width() / 2.0;
  // The face is raised by half the rim, so face and rim together are centred in the area.
  pie.CentreY = area.Top + (area.Height() - pie.Depth) / 2.0;
  return pie;
}

int PieHitTest(const TPieGeometry& pie, int x, int y) {
  if (pie.Empty()) return -1;
  // Scales the point into a unit circle; anything outside the ellipse misses every slice.
  const double dx = (x - pie.CentreX) / pie.RadiusX;
  const double dy = (y - pie.CentreY) / pie.RadiusY;
  if (dx * dx + dy * dy > 1) return -1;
  // The y axis is negated because screen rows grow downwards while angles run counter-clockwise.
  double angle = std::atan2(-dy, dx) * 180 / kPi;
  if (angle < 0) angle += 360;
  for (size_t i = 0; i < pie.StartAngle.size(); ++i) {
    if (pie.SweepAngle[i] <= 0) continue;
    double rel = std::fmod(angle - pie.StartAngle[i], 360.0);
    if (rel < 0) rel += 360;
    // Zero sweeps are skipped. A full 360-degree slice, when it is the only non-zero value,
    // matches every point inside.
    if (rel < pie.SweepAngle[i] || pie.SweepAngle[i] >= 360) return static_cast<int>(i);
  }
  return -1;
}

TPlotPoint PiePoint(const TPieGeometry& pie, double angle, int dy) {
  const double a = angle * kPi / 180;
  // dy is added after rounding; the rim layers use it to move the same outline downwards.
  return TPlotPoint{static_cast<int>(std::lround(pie.CentreX + pie.RadiusX * std::cos(a))),
                    static_cast<int>(std::lround(pie.CentreY - pie.RadiusY * std::sin(a))) + dy};
}

std::vector<TPlotPoint> SlicePolygon(const TPieGeometry& pie, int index, int dy) {
  std::vector<TPlotPoint> points;
  if (index < 0 || index >= static_cast<int>(pie.StartAngle.size())) return points;
  const double start = pie.StartAngle[index];
  const double sweep = pie.SweepAngle[index];
  points.push_back(TPlotPoint{static_cast<int>(std::lround(pie.CentreX)),
                              static_cast<int>(std::lround(pie.CentreY)) + dy});
  // One arc point every 3 degrees or less, with both ends included. Example: a sweep of 90 gives
  // 30 steps, so 32 points with the centre.
  const int steps = std::max(1, static_cast<int>(std::ceil(sweep / 3)));
  for (int s = 0; s <= steps; ++s) points.push_back(PiePoint(pie, start + sweep * s / steps, dy));
  return points;
}

double PercentOf(const std::vector<double>& values, int index) {
  if (index < 0 || index >= static_cast<int>(values.size())) return 0;
  double total = 0;
  for (double v : values) total += std::max(0.0, v);
  // Negative values count as 0, both in the total and for the entry itself; the total is summed
  // again on every call.
  return total > 0 ? std::max(0.0, values[index]) / total * 100 : 0;
}

std::string PercentText(double percent) {
  char buffer[64];
  // "%%" writes a literal percent sign. Example: 12.5 becomes "12.50 %" before the separator is
  // swapped.
  std::snprintf(buffer, sizeof buffer, "%.2f %%", percent);
  return WithDecimalSeparator(buffer);
}

TLegendLayout LayoutLegend(const std::vector<std::string>& labels, const std::vector<double>& values, int height,
                           int fontHeight, const std::function<int(int fontHeight)>& rowHeight,
                           const std::string& otherText) {
  TLegendLayout legend;
  const int entries = static_cast<int>(labels.size());
  if (entries == 0) return legend;
  const int start = std::max(1, fontHeight);
  // Example: fontHeight 16 tries 16 down to max(8, 12) = 12. A fontHeight of 6 tries only 6,
  // because the floor never rises above the start.
  const int smallest = std::max(std::min(start, 8), start * 3 / 4);
  int rows = 0;
  // Stops at the first height whose rows hold every entry; if none does, the smallest height tried
  // stays in legend.
  for (int h = start; h >= smallest; --h) {
    legend.FontHeight = h;
    legend.RowHeight = std::max(1, rowHeight(h));
    rows = std::max(0, height) / legend.RowHeight;
    if (rows >= entries) break;
  }
  // Not even one row fits: Lines stays empty and the caller draws no legend.
  if (rows == 0) return legend;
  auto percent = [&](int from, int to) {
    // Without values, every percentage text is empty.
    if (values.empty()) return std::string();
    double sum = 0;
    for (int i = from; i < to; ++i) sum += PercentOf(values, i);
    return PercentText(sum);
  };
  // When not all entries fit, the last row becomes the summary. Example: 10 entries and 4 rows
  // give 3 lines, then "Other (7)" with the summed share of entries 3..9.
  const int shown = rows >= entries ? entries : rows - 1;
  for (int i = 0; i < shown; ++i) legend.Lines.push_back(TLegendLine{i, labels[i], percent(i, i + 1)});
  if (shown < entries)
    legend.Lines.push_back(
        TLegendLine{-1, otherText + " (" + std::to_string(entries - shown) + ")", percent(shown, entries)});
  return legend;
}

std::string ShortenLegendLabel(const std::string& label, int maxWidth,
                               const std::function<int(const std::string&)>& width) {
  if (width(label) <= maxWidth) return label;
  size_t split = label.size();
  // A trailing bracketed value is split off with the space before it, so that value stays whole.
  if (AnsiEndsWith(label, ')')) {
    const size_t open = AnsiFindLastOf(label, "(");
    if (open != std::string::npos) split = open > 0 && label[open - 1] == ' ' ? open - 1 : open;
  }
  const std::string name = label.substr(0, split);
  const std::string value = label.substr(split);
  const size_t count = AnsiCharCount(name);
  std::string shortened = label;
  // Drops one character of the name at a time, counted with AnsiCharCount, until the text fits. If
  // even an empty name does not fit, the last try ("..." plus the value) is returned as it is. An
  // empty name returns label unchanged.
  for (size_t dropped = 1; dropped <= count; ++dropped) {
    shortened = AnsiDropLastChars(name, dropped) + "..." + value;
    if (width(shortened) <= maxWidth) break;
  }
  return shortened;
}

TColor PaletteColor(int index) {
  static const TColor kPalette[] = {
      Rgb(230, 80, 60),   Rgb(70, 130, 220), Rgb(250, 190, 40), Rgb(90, 180, 90),  Rgb(160, 90, 200), Rgb(40, 190, 190),
      Rgb(240, 120, 170), Rgb(140, 100, 60), Rgb(120, 120, 120), Rgb(200, 220, 60), Rgb(30, 80, 150), Rgb(220, 120, 40),
      Rgb(110, 200, 150), Rgb(180, 40, 80),  Rgb(80, 60, 160),  Rgb(190, 170, 130)};
  constexpr int count = sizeof kPalette / sizeof kPalette[0];
  // The double modulo maps negative indices into the table too. Example: -1 gives entry 15, and 17
  // gives entry 1.
  return kPalette[((index % count) + count) % count];
}

TColor DarkerColor(TColor color) {
  // System colours are not RGB values and are returned unchanged.
  if (IsSystemColor(color)) return color;
  // Each channel is scaled to two thirds and truncated. Example: (230, 80, 60) becomes (153, 53,
  // 40).
  const int r = (color & 0xFF) * 2 / 3;
  const int g = ((color >> 8) & 0xFF) * 2 / 3;
  const int b = ((color >> 16) & 0xFF) * 2 / 3;
  return Rgb(r, g, b);
}

// ---- Zooming and panning ----------------------------------------------------------------------

TPlotRect ViewedPlot(const TPlotRect& plot, const TPlotView& view) {
  // A view w wide makes the whole plot plot.Width() / w pixels wide, placed so that view.Left
  // lands on plot.Left. Example: plot 0..400 with view 0.25..0.75 gives a whole plot from -200 to
  // 600. The 1e-9 floor avoids dividing by zero.
  const double width = plot.Width() / std::max(1e-9, view.Right - view.Left);
  const double height = plot.Height() / std::max(1e-9, view.Bottom - view.Top);
  const double left = plot.Left - view.Left * width;
  const double top = plot.Top - view.Top * height;
  return TPlotRect{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                   static_cast<int>(std::lround(left + width)), static_cast<int>(std::lround(top + height))};
}

// Maps the cut pixel edges to fractions of the current view. Example: plot 0..400 at the whole
// view with zoom 100..300 gives 0.25..0.75; the same drag again gives 0.375..0.625.
TPlotView ZoomedView(const TPlotRect& plot, const TPlotView& view, const TPlotRect& zoom) {
  const int left = std::max(zoom.Left, plot.Left), right = std::min(zoom.Right, plot.Right);
  const int top = std::max(zoom.Top, plot.Top), bottom = std::min(zoom.Bottom, plot.Bottom);
  if (right <= left || bottom <= top || plot.Width() <= 0 || plot.Height() <= 0) return view;
  const double w = view.Right - view.Left, h = view.Bottom - view.Top;
  TPlotView zoomed;
  zoomed.Left = view.Left + w * (left - plot.Left) / plot.Width();
  zoomed.Right = view.Left + w * (right - plot.Left) / plot.Width();
  zoomed.Top = view.Top + h * (top - plot.Top) / plot.Height();
  zoomed.Bottom = view.Top + h * (bottom - plot.Top) / plot.Height();
  return zoomed;
}

TPlotView PannedView(const TPlotRect& plot, const TPlotView& view, int dx, int dy) {
  if (plot.Width() <= 0 || plot.Height() <= 0) return view;
  const double w = view.Right - view.Left, h = view.Bottom - view.Top;
  // The drawing follows the mouse, so the view moves the other way.
  const double left = std::max(0.0, std::min(1.0 - w, view.Left - w * dx / plot.Width()));
  const double top = std::max(0.0, std::min(1.0 - h, view.Top - h * dy / plot.Height()));
  return TPlotView{left, top, left + w, top + h};
}

TPlotView ViewStep(const TPlotView& from, const TPlotView& to, int step, int steps) {
  // A step at or beyond steps, or steps of 1 or fewer, gives to; a negative step counts as 0 and
  // gives from.
  if (steps <= 1 || step >= steps) return to;
  const double f = static_cast<double>(std::max(0, step)) / steps;
  auto mix = [f](double a, double b) { return a + (b - a) * f; };
  return TPlotView{mix(from.Left, to.Left), mix(from.Top, to.Top), mix(from.Right, to.Right),
                   mix(from.Bottom, to.Bottom)};
}
