// SPDX-License-Identifier: MIT

#include "picture.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bits_lost.hpp"
#include "exact_path.hpp"
#include "exact_solution.hpp"
#include "exact_values.hpp"
#include "svg_writer.hpp"

namespace tevlan::trace {

namespace {

// The layout in px. Rows of panels are at most kContentWidth wide, so that the picture of
// any N fits a browser window without scrolling sideways.
constexpr double kMargin = 24;
// A row fits as many panels as 1152 px holds, counting the 32 px between them. For N = 3 a panel
// is 210 px wide, so four go in a row and take 4 * 210 + 3 * 32 = 936 px.
constexpr double kContentWidth = 1152;
constexpr double kCellWidth = 50;
constexpr double kCellHeight = 26;
constexpr double kGapBeforeB = 10;
constexpr double kPanelHeading = 22;
constexpr double kPanelSpacingX = 32;
constexpr double kPanelSpacingY = 26;
constexpr double kLineHeight = 20;
constexpr double kLabelFontSize = 11;
// The width of a digit in the sans-serif faces, in em, with a little to spare: a label's font
// is made smaller where it would not fit its cell otherwise.
constexpr double kDigitWidth = 0.6;
// This leaves 2 px free on each side of a label, so 46 px of the 50.
constexpr double kLabelRoom = kCellWidth - 4;
// From this many lost bits on, the label is drawn in white, because dark text would be hard to
// read on the fill.
constexpr double kDarkFromBits = 13;

constexpr std::string_view kGridColour = "#c8c8c8";
constexpr std::string_view kWrittenColour = "#1d4ed8";
constexpr std::string_view kNotComputedColour = "#d4d4d4";

// The number is rounded to `precision` decimals. to_chars writes no closing null, so the string is
// built from the start and end pointers.
std::string FixedText(double value, int precision) {
  std::array<char, 32> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value,
                                          std::chars_format::fixed, precision);
  return {text.data(), end};
}

// A label shows four significant digits, and the exponent without its leading zero and plus
// sign, which is enough to read a cell at a glance; its title has the rest.
template <typename Number>
std::string CellLabel(Number value) {
  std::array<char, 32> text{};
  // The general format with precision 4 turns 1234567 into "1.235e+06"; the steps below cut that
  // to "1.235e6". In the same way "1.234e-05" becomes "1.234e-5", and a label without an exponent
  // stays as it is.
  const auto [end, error] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 4);
  std::string label(text.data(), end);
  const std::size_t exponent = label.find('e');
  if (exponent != std::string::npos) {
    std::size_t digits = exponent + 1;
    if (label[digits] == '+') label.erase(digits, 1);
    // A minus sign is kept, and the zeros are looked for after it.
    if (label[digits] == '-') ++digits;
    // The bound keeps the last digit in place, so an exponent is never left empty.
    while (label[digits] == '0' && digits + 1 < label.size())
      label.erase(digits, 1);
  }
  return label;
}

// Column n + 1 stands for B throughout the picture: with n = 3, (2, 4) is named B(2) and (2, 3) is
// named A(2,3). The names also end up in the cells' ids and in the heading of a faulted panel.
std::string CellName(std::size_t row, std::size_t column, std::size_t n) {
  if (column == n + 1) return "B(" + std::to_string(row) + ")";
  return "A(" + std::to_string(row) + "," + std::to_string(column) + ")";
}

std::string StoredText(single value) {
  return SingleNumber(value) + " (" + SingleHex(value) + ")";
}

// A whole number stands alone. A fraction is followed by the nearest double, so that a long
// numerator and denominator can still be read as a size; when there is no such double, the
// fraction stands alone too.
std::string ExactText(const mpq_class& value) {
  std::string text = RationalText(value);
  if (value.get_den() != 1) {
    if (const auto nearest = NearestDouble(value)) text += " \u2248 " + DoubleNumber(*nearest);
  }
  return text;
}

std::string LossText(double bits) {
  return FixedText(bits, 1) + " of 24 bits lost";
}

// A cell shows a fill, a label, a hover title and its outlines.
struct CellLook {
  // This is any SVG paint: a colour, or a reference to the hatch that DrawDefinitions sets up.
  std::string fill;
  std::string label;
  std::string title;
  // A dark fill gets a white label.
  bool dark = false;
  bool italic = false;  // An italic label marks a value the run did not compute.
  // This only asks for a ground under the label; the hatch itself comes from `fill`.
  bool hatched = false;
  bool written = false;
  bool faulted = false;
};

// This fills in what depends on the two values alone: fill, label, title and label colour. The
// outlines are left off, and the caller adds them. `no_exact_value` is the reason given in the
// title when `exact` is empty, since a panel and the solution row have different ones.
CellLook CompareWithExact(std::string name, single stored, const ExactCell& exact,
                          std::string_view no_exact_value) {
  CellLook look;
  // The label is set before the test for an exact value, so a hatched cell still shows what the
  // run stored.
  look.label = CellLabel(stored.value());
  look.title = std::move(name) + "\nstored " + StoredText(stored);
  if (!exact) {
    look.fill = "url(#hatch)";
    look.hatched = true;
    look.title += "\nexact: none, " + std::string(no_exact_value);
    // The return has to come before BitsLost, because there is no exact value to dereference here.
    return look;
  }
  const double bits = BitsLost(stored, *exact);
  look.fill = LossColour(bits);
  look.dark = bits >= kDarkFromBits;
  look.title += "\nexact " + ExactText(*exact) + "\n" + LossText(bits);
  return look;
}

// What a cell shows: a value of the run, or one of the legend's keys.
enum class CellUse : bool { kValue, kLegend };

// The parts are written from back to front, since SVG paints later elements over earlier ones:
// fill, ground, label, outlines. The title is the group's first child, which browsers show as a
// tooltip over the whole cell. The corner x, y is the top left.
void DrawCell(SvgWriter& svg, CellUse use, std::string_view id, double x, double y,
              const CellLook& look) {
  SvgAttributes group{{"class", use == CellUse::kValue ? "cell" : "key"}};
  // Ids must be unique within a document, so the legend's keys, which pass an empty id, get no
  // attribute at all.
  if (!id.empty()) group.emplace_back("id", id);
  svg.Open("g", group);
  svg.Element("title", {}, look.title);
  svg.Element("rect", {{"x", Coordinate(x)},
                       {"y", Coordinate(y)},
                       {"width", Coordinate(kCellWidth)},
                       {"height", Coordinate(kCellHeight)},
                       {"fill", look.fill},
                       {"stroke", kGridColour}});
  // At 11 px a character takes 6.6 px, so six fit in the 46 px of room. The nine characters of
  // "-1.235e10" bring the font down to 46 / 5.4, about 8.5 px. For an empty label the quotient is
  // infinite, and min keeps 11.
  const double font_size =
      std::min(kLabelFontSize, kLabelRoom / (kDigitWidth * static_cast<double>(look.label.size())));
  // The y of a text is its baseline, so it is put about a third of the font size below the middle
  // of the cell to centre the digits by eye.
  SvgAttributes label{{"x", Coordinate(x + kCellWidth / 2)},
                      {"y", Coordinate(y + kCellHeight / 2 + font_size * 0.35)},
                      {"text-anchor", "middle"},
                      {"font-size", Coordinate(font_size)},
                      {"fill", look.dark ? "#ffffff" : "#1a1a1a"}};
  if (look.italic) label.emplace_back("font-style", "italic");
  if (look.hatched && !look.label.empty()) {
    // The label has a ground under it, so that the hatch does not run through its digits.
    const double width =
        std::min(kLabelRoom, kDigitWidth * font_size * static_cast<double>(look.label.size()) + 4);
    // The ground is centred like the label and 4 px wider than its estimated width: four
    // characters at 11 px give 30.4 px. It must come before the text, or it would veil the digits.
    svg.Element("rect", {{"x", Coordinate(x + (kCellWidth - width) / 2)},
                         {"y", Coordinate(y + (kCellHeight - font_size) / 2 - 1)},
                         {"width", Coordinate(width)},
                         {"height", Coordinate(font_size + 2)},
                         {"fill", "#ffffff"},
                         {"fill-opacity", "0.85"}});
  }
  svg.Element("text", label, look.label);
  // The outline is drawn inside the cell, so that a neighbour drawn later does not cover half
  // of it.
  struct Outline {
    std::string_view kind = {};
    std::string_view colour = {};
    std::string_view dashes = {};  // No dashes draw a solid line.
  };
  // The stroke is centred on the edge of its rectangle. With an inset of 1.5 px and a width of 2.5
  // px, its outer side lies 0.25 px inside the cell. The fill is "none" so that the label below
  // stays visible.
  const auto outline = [&](const Outline& line) {
    const auto [kind, colour, dashes] = line;
    SvgAttributes attributes{{"class", kind},
                             {"x", Coordinate(x + 1.5)},
                             {"y", Coordinate(y + 1.5)},
                             {"width", Coordinate(kCellWidth - 3)},
                             {"height", Coordinate(kCellHeight - 3)},
                             {"fill", "none"},
                             {"stroke", colour},
                             {"stroke-width", "2.5"}};
    if (!dashes.empty()) attributes.emplace_back("stroke-dasharray", dashes);
    svg.Element("rect", attributes);
  };
  if (look.written) outline({.kind = "written", .colour = kWrittenColour});
  // The dashes are drawn after the solid outline, so a cell that has both shows the blue between
  // the black dashes.
  if (look.faulted) outline({.kind = "faulted", .colour = "#000000", .dashes = "5 3"});
  svg.Close();
}

// A panel draws [A | B] as the run had it, beside the exact path at the same point.
struct Panel {
  std::string heading;
  // This points into the PictureInputs that PanelsOf was given, which must therefore outlive the
  // panels.
  const MatrixPanel* matrix;
  ExactPath exact;
  // This names the cell whose statement faulted, when the run stopped in the panel's phase.
  std::optional<std::pair<std::size_t, std::size_t>> faulted;
};

// The panels come in the order of the run: one for each completed forward step, then at most one
// more, for the fault or for the end of the backward phase. The exact path is advanced alongside,
// and each panel gets its own copy of it as it stands at that point.
std::vector<Panel> PanelsOf(const PictureInputs& inputs) {
  std::vector<Panel> panels;
  const std::size_t n = inputs.system.n;
  // Without a system there is nothing to compare with, and the result is empty.
  if (n == 0) return panels;
  ExactPath path(inputs.system);
  // Steps count from 1 and the vector from 0, so step j is shown by element j - 1.
  for (std::size_t j = 1; j <= inputs.forward_panels.size() && j <= n; ++j) {
    path.ForwardStep(j);
    panels.push_back({"After forward step " + std::to_string(j), &inputs.forward_panels[j - 1],
                      path, std::nullopt});
  }
  // This is the number of whole forward steps the path has taken by now.
  const std::size_t steps = std::min(inputs.forward_panels.size(), n);
  if (inputs.fault) {
    const VariableName target = inputs.fault->statement.target;
    // A target in B is moved to column n + 1, to agree with the numbering of the drawn cells.
    const std::size_t column = target.kind == VariableName::Kind::kB ? n + 1 : target.column;
    ExactPath at_fault = path;
    at_fault.UpToFault(steps, inputs.fault->statement);
    // With n = 3 and one panel shown, the fault lies in forward step 2. With all three shown, the
    // forward steps were over, so it lies in the backward phase.
    const std::string phase =
        steps < n ? "Forward step " + std::to_string(steps + 1) : std::string("Backward phase");
    panels.push_back({phase + ", stopped at " + CellName(target.row, column, n),
                      &inputs.fault->panel, at_fault, std::pair{target.row, column}});
  } else if (inputs.after_backward) {
    path.BackwardPhase();
    panels.push_back({"After the backward phase", &*inputs.after_backward, path, std::nullopt});
  }
  return panels;
}

// There are n columns of A and one of B, with the gap between them: 4 * 50 + 10 = 210 px for n =
// 3.
double PanelWidth(std::size_t n) {
  return static_cast<double>(n + 1) * kCellWidth + kGapBeforeB;
}

// The heading stands above n rows of cells: 22 + 3 * 26 = 100 px for n = 3.
double PanelHeight(std::size_t n) {
  return kPanelHeading + static_cast<double>(n) * kCellHeight;
}

// Where a panel goes: its number, from 1, and its top left corner.
struct PanelPlace {
  std::size_t number;
  double x;
  double y;
};

void DrawPanel(SvgWriter& svg, const Panel& panel, std::size_t n, PanelPlace place) {
  const auto [number, x, y] = place;
  const std::string id = "panel-" + std::to_string(number);
  svg.Open("g", {{"class", "panel"}, {"id", id}});
  svg.Element("text", {{"x", Coordinate(x)}, {"y", Coordinate(y + 14)}, {"font-weight", "bold"}},
              panel.heading);
  const double top = y + kPanelHeading;
  // The prefix keeps the ids of equal cells in different panels apart, as in "p1-A(2,3)" and
  // "p2-A(2,3)".
  std::string id_prefix = "p";
  id_prefix += std::to_string(number);
  id_prefix += '-';
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t k = 1; k <= n + 1; ++k) {
      // Only B's column is moved right by the gap: for n = 3 it starts at x + 160, not x + 150.
      const double cell_x =
          x + static_cast<double>(k - 1) * kCellWidth + (k == n + 1 ? kGapBeforeB : 0);
      const double cell_y = top + static_cast<double>(i - 1) * kCellHeight;
      const std::string name = CellName(i, k, n);
      CellLook look = CompareWithExact(name + ", " + panel.heading, panel.matrix->cells[i][k],
                                       panel.exact.Cell(i, k), "the exact path divided by zero");
      // These marks are set after the comparison, because it returns a fresh look without them.
      look.written = panel.matrix->written[i][k];
      // An empty optional equals no pair, so a panel without a fault marks no cell here.
      if (panel.faulted == std::pair{i, k}) {
        look.faulted = true;
        look.title += "\nits statement faulted: the stored value is the one before it";
      }
      std::string cell_id = id_prefix;
      cell_id += name;
      DrawCell(svg, CellUse::kValue, cell_id, cell_x, cell_y, look);
    }
  }
  // The bar of [A | B] runs down the middle of the gap.
  const double bar_x = x + static_cast<double>(n) * kCellWidth + kGapBeforeB / 2;
  svg.Element("line", {{"x1", Coordinate(bar_x)},
                       {"y1", Coordinate(top)},
                       {"x2", Coordinate(bar_x)},
                       {"y2", Coordinate(top + static_cast<double>(n) * kCellHeight)},
                       {"stroke", "#555555"}});
  svg.Close();
}

// The panels are laid out in rows as wide as fit, and the y below them is returned.
double DrawPanels(SvgWriter& svg, const std::vector<Panel>& panels, std::size_t n, double y) {
  const double width = PanelWidth(n);
  // One spacing is added to the content width because the last panel of a row needs none after it.
  // At least one panel goes in a row even when it is wider than the content, and that also keeps
  // the divisions below from dividing by zero. PictureDocument works out the same number for the
  // page width, so the two must change together.
  const auto per_row = std::max<std::size_t>(
      1, static_cast<std::size_t>((kContentWidth + kPanelSpacingX) / (width + kPanelSpacingX)));
  for (std::size_t index = 0; index < panels.size(); ++index) {
    // The panels fill the rows from left to right: with four per row, index 5 goes to column 1 of
    // row 1, both counted from 0.
    const std::size_t column = index % per_row;
    const std::size_t row = index / per_row;
    DrawPanel(svg, panels[index], n,
              {.number = index + 1,
               .x = kMargin + static_cast<double>(column) * (width + kPanelSpacingX),
               .y = y + static_cast<double>(row) * (PanelHeight(n) + kPanelSpacingY)});
  }
  // The division rounds up: five panels at four per row make (5 + 3) / 4 = 2 rows. No panels make
  // no rows, and y comes back unchanged.
  const std::size_t rows = (panels.size() + per_row - 1) / per_row;
  return y + static_cast<double>(rows) * (PanelHeight(n) + kPanelSpacingY);
}

// The solution row shows X as the run copied it, each component against the exact solution
// of the entered system.
double DrawSolutionStrip(SvgWriter& svg, const PictureInputs& inputs, double y) {
  const std::size_t n = inputs.system.n;
  // This comes from the entered system directly, not from the exact path of the panels, so a
  // component can have an exact value even where that path divided by zero. It is empty when the
  // system is singular.
  const std::optional<RationalVector> exact = ExactSolution(inputs.system);
  svg.Open("g", {{"class", "solution"}, {"id", "solution"}});
  svg.Element("text",
              {{"x", Coordinate(kMargin)}, {"y", Coordinate(y + 14)}, {"font-weight", "bold"}},
              "X, as the run copied it, against the exact solution");
  // The extra 14 px hold the names above the cells.
  const double top = y + kPanelHeading + 14;
  for (std::size_t i = 1; i <= n; ++i) {
    const double x = kMargin + static_cast<double>(i - 1) * kCellWidth;
    const std::string name = "X(" + std::to_string(i) + ")";
    svg.Element("text",
                {{"x", Coordinate(x + kCellWidth / 2)},
                 {"y", Coordinate(top - 4)},
                 {"text-anchor", "middle"},
                 {"font-size", "10"},
                 {"fill", "#555555"}},
                name);
    CellLook look;
    if (inputs.computed) {
      // This stays empty for a singular system, and CompareWithExact then draws the hatch.
      ExactCell component;
      if (exact) component = (*exact)[i];
      look = CompareWithExact(name, (*inputs.computed)[i], component,
                              "the system as entered is singular");
    } else {
      // With nothing stored there is no loss to colour. The cell is grey and shows the exact value
      // in italics, or no label when there is no exact value or no nearest double.
      look.fill = kNotComputedColour;
      look.italic = true;
      if (exact) {
        if (const auto nearest = NearestDouble((*exact)[i])) look.label = CellLabel(*nearest);
      }
      look.title = name + "\nnot computed: the run ended before it";
      look.title += exact ? "\nexact " + ExactText((*exact)[i])
                          : std::string("\nexact: none, the system as entered is singular");
    }
    DrawCell(svg, CellUse::kValue, name, x, top, look);
  }
  svg.Close();
  return top + kCellHeight + kPanelSpacingY;
}

// The legend says what the colours, the hatch and the outlines mean, and the y below it is
// returned.
double DrawLegend(SvgWriter& svg, double y) {
  // The scale is drawn first, then the keys. The keys go through DrawCell like the cells
  // themselves, so a change to the outlines shows in both.
  svg.Open("g", {{"class", "legend"}, {"id", "legend"}});
  svg.Element("text",
              {{"x", Coordinate(kMargin)}, {"y", Coordinate(y + 14)}, {"font-weight", "bold"}},
              "Bits lost against the same statements computed exactly");
  constexpr double kScaleWidth = 288;
  const double scale_y = y + kPanelHeading;
  svg.Element("rect", {{"x", Coordinate(kMargin)},
                       {"y", Coordinate(scale_y)},
                       {"width", Coordinate(kScaleWidth)},
                       {"height", "16"},
                       {"fill", "url(#loss-scale)"},
                       {"stroke", kGridColour}});
  // The ticks use the same division by kAllBitsLost as the gradient's stops, which puts each
  // number under its own colour.
  for (int bits = 0; bits <= 24; bits += 4) {
    const double x = kMargin + kScaleWidth * bits / kAllBitsLost;
    svg.Element("line", {{"x1", Coordinate(x)},
                         {"y1", Coordinate(scale_y + 16)},
                         {"x2", Coordinate(x)},
                         {"y2", Coordinate(scale_y + 20)},
                         {"stroke", "#555555"}});
    svg.Element("text",
                {{"x", Coordinate(x)},
                 {"y", Coordinate(scale_y + 32)},
                 {"text-anchor", "middle"},
                 {"font-size", "10"}},
                std::to_string(bits));
  }
  svg.Element("text",
              {{"x", Coordinate(kMargin + kScaleWidth + 12)}, {"y", Coordinate(scale_y + 13)}},
              "bits of 24: white, within the store's own rounding; dark red, none right");
  struct Key {
    std::string_view fill;
    bool written;
    bool faulted;
    std::string_view meaning;
  };
  // Each key has a fill, then the flags for the written and the faulted outline, then its meaning,
  // which serves both as the text beside it and as its title.
  const std::array<Key, 4> keys{{
      {"url(#hatch)", false, false,
       "no exact value: the exact path divided by zero (for X: a singular system)"},
      {"#ffffff", true, false, "stored into since the panel before"},
      {"#ffffff", false, true, "the statement that faulted"},
      {kNotComputedColour, false, false,
       "not computed: the run ended before it (in italics, the exact value)"},
  }};
  // The keys start below the tick numbers, whose baseline is at 32 px.
  double key_y = scale_y + 44;
  for (const Key& key : keys) {
    // The label stays empty, so the key shows only its fill and outline.
    CellLook look;
    look.fill = key.fill;
    look.title = key.meaning;
    look.written = key.written;
    look.faulted = key.faulted;
    DrawCell(svg, CellUse::kLegend, "", kMargin, key_y, look);
    svg.Element("text",
                {{"x", Coordinate(kMargin + kCellWidth + 10)},
                 {"y", Coordinate(key_y + kCellHeight / 2 + 4)}},
                key.meaning);
    key_y += kCellHeight + 6;
  }
  svg.Close();
  return key_y + kPanelSpacingY;
}

// The ids given here are the ones that the fills "url(#hatch)" and "url(#loss-scale)" refer to, so
// they must be renamed together.
void DrawDefinitions(SvgWriter& svg) {
  svg.Open("defs", {});
  // The tile is measured in the units of the drawing and not of the filled shape, so the hatch has
  // the same density wherever it is used.
  svg.Open("pattern", {{"id", "hatch"},
                       {"patternUnits", "userSpaceOnUse"},
                       {"width", "6"},
                       {"height", "6"},
                       {"patternTransform", "rotate(45)"}});
  svg.Element("rect", {{"width", "6"}, {"height", "6"}, {"fill", "#eeeeee"}});
  svg.Element("line", {{"x1", "0"},
                       {"y1", "0"},
                       {"x2", "0"},
                       {"y2", "6"},
                       {"stroke", "#777777"},
                       {"stroke-width", "2.5"}});
  svg.Close();
  svg.Open("linearGradient",
           {{"id", "loss-scale"}, {"x1", "0"}, {"y1", "0"}, {"x2", "1"}, {"y2", "0"}});
  // LossColour is linear between these, so the gradient is the scale itself.
  for (const int bits : {0, 8, 16, 24}) {
    svg.Element("stop",
                {{"offset", Coordinate(bits / kAllBitsLost)}, {"stop-color", LossColour(bits)}});
  }
  svg.Close();
  svg.Close();
}

}  // namespace

// The content is drawn into a writer of its own first, because the root element must state the
// height, which is known only once everything is laid out. Each Draw function that takes a y
// returns the one where the next part starts.
std::string PictureDocument(const PictureInputs& inputs) {
  const std::size_t n = inputs.system.n;
  const std::vector<Panel> panels = PanelsOf(inputs);

  SvgWriter body;
  double y = kMargin;
  body.Element("text",
               {{"class", "heading"},
                {"x", Coordinate(kMargin)},
                {"y", Coordinate(y + 16)},
                {"font-size", "18"}},
               "tevlan: the bits each stored value lost");
  y += 2 * kLineHeight;
  if (inputs.ended_early) {
    body.Element("text",
                 {{"class", "ended-early"},
                  {"x", Coordinate(kMargin)},
                  {"y", Coordinate(y + 12)},
                  {"fill", "#9a1010"}},
                 "The run ended early: " + *inputs.ended_early);
    y += kLineHeight + 8;
  }
  // Without a system a sentence replaces the panels and the solution row, but the legend still
  // follows.
  if (n == 0) {
    body.Element("text", {{"x", Coordinate(kMargin)}, {"y", Coordinate(y + 12)}},
                 "The system was not read whole: there is no matrix to draw.");
    y += kLineHeight + kPanelSpacingY;
  } else {
    y = DrawPanels(body, panels, n, y);
    y = DrawSolutionStrip(body, inputs, y);
  }
  y = DrawLegend(body, y);

  // This is the least width, which also leaves room for the legend's sentences beside their keys.
  double width = 760;
  if (n != 0) {
    const double panel_width = PanelWidth(n);
    // This must agree with per_row in DrawPanels, or the panels would run over the right edge of
    // the page.
    const auto per_row =
        std::max<std::size_t>(1, static_cast<std::size_t>((kContentWidth + kPanelSpacingX) /
                                                          (panel_width + kPanelSpacingX)));
    // If no panel was drawn, the width is still that of one. It holds the solution row as well,
    // whose n cells are narrower than a panel's n + 1.
    const std::size_t across = std::min(per_row, std::max<std::size_t>(panels.size(), 1));
    // Four panels for n = 3 give 4 * 242 - 32 + 48 = 984 px. A single one would give 258, so the
    // page stays at 760.
    width = std::max(width, static_cast<double>(across) * (panel_width + kPanelSpacingX) -
                                kPanelSpacingX + 2 * kMargin);
  }
  const double height = y;

  SvgWriter svg;
  svg.Open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                   {"version", "1.1"},
                   {"width", Coordinate(width)},
                   {"height", Coordinate(height)},
                   {"viewBox", "0 0 " + Coordinate(width) + " " + Coordinate(height)},
                   {"font-family", "sans-serif"},
                   {"font-size", "12"}});
  svg.Element("title", {}, "tevlan: the bits each stored value lost");
  DrawDefinitions(svg);
  // The white ground comes before the body, so that everything else is painted over it.
  svg.Element("rect",
              {{"width", Coordinate(width)}, {"height", Coordinate(height)}, {"fill", "#ffffff"}});
  // The body is finished markup already, so it is put in as it stands.
  svg.Raw(body.Text());
  svg.Close();
  // The XML declaration has to be the very first thing in the document.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svg.Text();
}

}  // namespace tevlan::trace
