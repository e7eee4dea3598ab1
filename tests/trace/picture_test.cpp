// SPDX-License-Identifier: MIT

// These tests parse the picture of a run back as XML and check its panels and cells, each cell's
// colour and title against losses computed here independently, the hatch where the exact path
// divides by zero, the outlines, an early end, the layout and the escaping of text.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmpxx.h>
#include <mpfr.h>

#include "bits_lost.hpp"
#include "long_dialogue.hpp"
#include "picture.hpp"
#include "picture_of_run.hpp"
#include "typical_run.hpp"

namespace tevlan::trace {
namespace {

using testing::PictureInputsOfRun;

// What libxml2 gives, given back to it.
struct XmlFreeing {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
  void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
  void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
  void operator()(xmlChar* text) const { xmlFree(text); }
};
template <typename T>
using XmlOwned = std::unique_ptr<T, XmlFreeing>;

// A parsed SVG document and XPath over it, the SVG namespace as the prefix s.
class ParsedSvg {
 public:
  explicit ParsedSvg(const std::string& text)
      : document_(xmlReadMemory(text.data(), static_cast<int>(text.size()), "picture.svg", nullptr,
                                XML_PARSE_NONET)),
        context_(document_ ? xmlXPathNewContext(document_.get()) : nullptr) {
    if (!document_ || !context_) throw std::runtime_error("the picture is not well-formed XML");
    xmlXPathRegisterNs(context_.get(), Chars("s"), Chars("http://www.w3.org/2000/svg"));
  }

  [[nodiscard]] std::vector<xmlNodePtr> Nodes(const std::string& xpath) const {
    const XmlOwned<xmlXPathObject> result(
        xmlXPathEvalExpression(Chars(xpath.c_str()), context_.get()));
    if (!result) throw std::invalid_argument("a wrong XPath in the test: " + xpath);
    std::vector<xmlNodePtr> nodes;
    if (result->nodesetval != nullptr) {
      for (int i = 0; i < result->nodesetval->nodeNr; ++i)
        nodes.push_back(result->nodesetval->nodeTab[i]);
    }
    return nodes;
  }
  [[nodiscard]] std::size_t Count(const std::string& xpath) const { return Nodes(xpath).size(); }
  // The one node `xpath` selects.
  [[nodiscard]] xmlNodePtr Node(const std::string& xpath) const {
    const std::vector<xmlNodePtr> nodes = Nodes(xpath);
    if (nodes.size() != 1) {
      throw std::runtime_error(xpath + " selects " + std::to_string(nodes.size()) + " nodes");
    }
    return nodes.front();
  }
  // The ids of every node `xpath` selects.
  [[nodiscard]] std::set<std::string> Ids(const std::string& xpath) const {
    std::set<std::string> ids;
    for (xmlNodePtr node : Nodes(xpath))
      ids.insert(Attribute(node, "id"));
    return ids;
  }

  [[nodiscard]] static std::string Attribute(xmlNodePtr node, const char* name) {
    const XmlOwned<xmlChar> value(xmlGetProp(node, Chars(name)));
    return value ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
  }
  [[nodiscard]] static std::string Content(xmlNodePtr node) {
    const XmlOwned<xmlChar> value(xmlNodeGetContent(node));
    return value ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
  }

 private:
  static const xmlChar* Chars(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

  XmlOwned<xmlDoc> document_;
  XmlOwned<xmlXPathContext> context_;
};

// A cell's group by its id; its title and the fill of its first rectangle.
std::string CellPath(const std::string& id) {
  return "//s:g[@class='cell'][@id='" + id + "']";
}
std::string CellTitle(const ParsedSvg& svg, const std::string& id) {
  return ParsedSvg::Content(svg.Node(CellPath(id) + "/s:title"));
}
std::string CellFill(const ParsedSvg& svg, const std::string& id) {
  return ParsedSvg::Attribute(svg.Node(CellPath(id) + "/s:rect[1]"), "fill");
}

// The loss as the title gives it: "... N of 24 bits lost".
double TitleLoss(const std::string& title) {
  const std::size_t end = title.find(" of 24 bits lost");
  if (end == std::string::npos) throw std::runtime_error("no loss in the title: " + title);
  const std::size_t start = title.rfind('\n', end) + 1;
  return std::stod(title.substr(start, end - start));
}

// The reference: the loss in bits of `stored` against `exact`, with MPFR's log2 of the exact
// ratio, clipped to [0, 24].
double ReferenceLoss(float stored, const mpq_class& exact) {
  const mpq_class ratio = abs(mpq_class(stored) - exact) / abs(exact) * mpq_class(1 << 24);
  if (ratio == 0) return 0.0;
  mpfr_t value;
  mpfr_init2(value, 64);
  mpfr_set_q(value, ratio.get_mpq_t(), MPFR_RNDN);
  mpfr_log2(value, value, MPFR_RNDN);
  const double bits = mpfr_get_d(value, MPFR_RNDN);
  mpfr_clear(value);
  return std::clamp(bits, 0.0, 24.0);
}

// The solution of a 2x2 system by Cramer's rule, in rationals.
std::pair<mpq_class, mpq_class> CramerSolution(const EnteredSystem& system) {
  const auto q = [](single s) { return mpq_class(s.value()); };
  const mpq_class determinant =
      q(system.a[1][1]) * q(system.a[2][2]) - q(system.a[1][2]) * q(system.a[2][1]);
  return {(q(system.b[1]) * q(system.a[2][2]) - q(system.a[1][2]) * q(system.b[2])) / determinant,
          (q(system.a[1][1]) * q(system.b[2]) - q(system.b[1]) * q(system.a[2][1])) / determinant};
}

std::set<std::string> PanelCellIds(std::size_t panel, const std::vector<std::string>& names) {
  std::set<std::string> ids;
  std::string prefix = "p";
  prefix += std::to_string(panel);
  prefix += '-';
  for (const std::string& name : names)
    ids.insert(prefix + name);
  return ids;
}

const std::vector<std::string> kAllCells2 = {"A(1,1)", "A(1,2)", "B(1)",
                                             "A(2,1)", "A(2,2)", "B(2)"};

TEST(PictureTest, TypicalSystemHasItsPanelsCellsOutlinesAndSolution) {
  const PictureInputs inputs = PictureInputsOfRun(testing::kTypicalAnswers);
  const ParsedSvg svg(PictureDocument(inputs));

  EXPECT_EQ(svg.Ids("//s:g[@class='panel']"),
            (std::set<std::string>{"panel-1", "panel-2", "panel-3"}));
  EXPECT_EQ(svg.Count("//s:g[@class='panel']//s:g[@class='cell']"), 3U * 6U);
  EXPECT_EQ(svg.Ids("//s:g[@id='solution']/s:g[@class='cell']"),
            (std::set<std::string>{"X(1)", "X(2)"}));
  EXPECT_EQ(svg.Count("//s:text[@class='ended-early']"), 0U);
  EXPECT_EQ(svg.Count("//s:g[@id='legend']"), 1U);

  // Step 1 writes both rows, step 2 normalises row 2, the backward phase changes row 1.
  const std::vector<std::string> row1 = {"A(1,1)", "A(1,2)", "B(1)"};
  const std::vector<std::string> row2 = {"A(2,1)", "A(2,2)", "B(2)"};
  std::set<std::string> expected_written = PanelCellIds(1, kAllCells2);
  expected_written.merge(PanelCellIds(2, row2));
  expected_written.merge(PanelCellIds(3, row1));
  EXPECT_EQ(svg.Ids("//s:g[@class='cell'][s:rect[@class='written']]"), expected_written);

  // 2 / 2 is stored exactly: nothing lost, white.
  EXPECT_EQ(CellFill(svg, "p1-A(1,1)"), "#ffffff");
  EXPECT_NE(CellTitle(svg, "p1-A(1,1)").find("stored 1 (3f800000)\nexact 1\n0.0 of 24 bits lost"),
            std::string::npos)
      << CellTitle(svg, "p1-A(1,1)");

  // X(1) = .8 against 4/5: the loss computed here from the stored pattern.
  const std::string x1 = CellTitle(svg, "X(1)");
  EXPECT_NE(x1.find("stored 0.8 (3f4ccccd)"), std::string::npos) << x1;
  EXPECT_NE(x1.find("exact 4/5"), std::string::npos) << x1;
  const double loss = ReferenceLoss(single::FromBits(0x3F4CCCCDU).value(), mpq_class(4, 5));
  EXPECT_NEAR(TitleLoss(x1), loss, 0.05);
  EXPECT_EQ(CellFill(svg, "X(1)"), LossColour(loss));
}

TEST(PictureTest, TinyPivotLosesTheBitsTheExactSolutionShows) {
  // 1E-7 x + y = 1, x + y = 2: the reduction without pivoting loses x.
  const PictureInputs inputs = PictureInputsOfRun({"2", "1E-7", "1", "1", "1", "1", "2"});
  ASSERT_TRUE(inputs.computed);
  const ParsedSvg svg(PictureDocument(inputs));
  EXPECT_EQ(svg.Count("//s:g[@class='panel']"), 3U);

  const auto [x, y] = CramerSolution(inputs.system);
  const std::vector<std::pair<std::string, double>> cases = {
      {"X(1)", ReferenceLoss((*inputs.computed)[1].value(), x)},
      {"X(2)", ReferenceLoss((*inputs.computed)[2].value(), y)}};
  for (const auto& [id, loss] : cases) {
    SCOPED_TRACE(id);
    EXPECT_NEAR(TitleLoss(CellTitle(svg, id)), loss, 0.05);
    EXPECT_EQ(CellFill(svg, id), LossColour(loss));
  }
  // The case is the point of the picture only if x has lost most of its bits.
  EXPECT_GT(cases[0].second, 16.0);
}

struct HatchCase {
  const char* name;
  std::vector<std::string> answers;
  std::size_t panels;
  std::set<std::string> hatched;  // These are the ids of every cell with the hatch.
};

void PrintTo(const HatchCase& c, std::ostream* os) {
  *os << c.name;
}

class PictureHatchTest : public ::testing::TestWithParam<HatchCase> {};

TEST_P(PictureHatchTest, HatchesWhereTheExactPathDividesByZeroAndFromThenOn) {
  const HatchCase& c = GetParam();
  const ParsedSvg svg(PictureDocument(PictureInputsOfRun(c.answers)));
  EXPECT_EQ(svg.Count("//s:g[@class='panel']"), c.panels);
  EXPECT_EQ(svg.Ids("//s:g[@class='cell'][s:rect[1][@fill='url(#hatch)']]"), c.hatched);
  EXPECT_EQ(svg.Count("//s:defs/s:pattern[@id='hatch']"), 1U);
}

std::set<std::string> Union(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Systems, PictureHatchTest,
    ::testing::Values(
        // The run faults at once on 0 / 0; the exact path divides by zero in the same place,
        // while the exact solution x = y = 1 exists.
        HatchCase{"zero_pivot", {"2", "0", "1", "1", "1", "1", "2"}, 1, {"p1-A(1,1)"}},
        // 3x + y = 1, 3x + y = 2: exactly, step 2's pivot is 0; the run's is -2^-25 and goes
        // on. Row 2 from step 2, then row 1 from the backward phase, and X, which has no exact
        // solution.
        HatchCase{
            "exact_pivot_zero_only",
            {"2", "3", "1", "1", "3", "1", "2"},
            3,
            Union(Union(PanelCellIds(2, {"A(2,1)", "A(2,2)", "B(2)"}), PanelCellIds(3, kAllCells2)),
                  {"X(1)", "X(2)"})},
        HatchCase{"typical", testing::kTypicalAnswers, 3, {}}),
    [](const ::testing::TestParamInfo<HatchCase>& info) { return info.param.name; });

struct EarlyEndCase {
  const char* name;
  std::vector<std::string> answers;
  std::size_t panels;
  std::string last_heading;          // This is the heading of the last panel, where there is one.
  std::set<std::string> faulted;     // This cell is outlined as the faulted statement's.
  std::string first_exact_solution;  // X(1)'s title holds it where the system was read whole.
};

void PrintTo(const EarlyEndCase& c, std::ostream* os) {
  *os << c.name;
}

class PictureEarlyEndTest : public ::testing::TestWithParam<EarlyEndCase> {};

TEST_P(PictureEarlyEndTest, DrawsThePanelsReachedAndSaysSo) {
  const EarlyEndCase& c = GetParam();
  const PictureInputs inputs = PictureInputsOfRun(c.answers);
  ASSERT_TRUE(inputs.ended_early);
  const ParsedSvg svg(PictureDocument(inputs));
  EXPECT_EQ(ParsedSvg::Content(svg.Node("//s:text[@class='ended-early']")),
            "The run ended early: " + *inputs.ended_early);
  const std::vector<xmlNodePtr> headings = svg.Nodes("//s:g[@class='panel']/s:text");
  ASSERT_EQ(headings.size(), c.panels);
  if (c.panels != 0) {
    EXPECT_EQ(ParsedSvg::Content(headings.back()), c.last_heading);
  }
  EXPECT_EQ(svg.Ids("//s:g[@class='cell'][s:rect[@class='faulted']]"), c.faulted);
  // X was never copied: its cells say so, and give the exact solution all the same.
  const std::vector<xmlNodePtr> solution = svg.Nodes("//s:g[@id='solution']/s:g[@class='cell']");
  EXPECT_EQ(solution.size(), inputs.system.n);
  for (xmlNodePtr cell : solution) {
    EXPECT_EQ(ParsedSvg::Attribute(
                  svg.Node(CellPath(ParsedSvg::Attribute(cell, "id")) + "/s:rect[1]"), "fill"),
              "#d4d4d4");
  }
  if (!c.first_exact_solution.empty()) {
    const std::string title = CellTitle(svg, "X(1)");
    EXPECT_NE(title.find("not computed"), std::string::npos) << title;
    EXPECT_NE(title.find("exact " + c.first_exact_solution), std::string::npos) << title;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, PictureEarlyEndTest,
    ::testing::Values(
        EarlyEndCase{"input_ends_in_the_system", {"2", "1", "2"}, 0, "", {}, ""},
        // 0 / 0 at once: the exact solution is x = y = 1 all the same.
        EarlyEndCase{"zero_pivot",
                     {"2", "0", "1", "1", "1", "1", "2"},
                     1,
                     "Forward step 1, stopped at A(1,1)",
                     {"p1-A(1,1)"},
                     "1"},
        // 3x + y = 1, x + y/3 = 1 with y/3 stored as the single nearest a third: the run's
        // second pivot is 0, the exact one is not.
        EarlyEndCase{"zero_pivot_of_the_run_only",
                     {"2", "3", "1", "1", "1", ".33333334", "1"},
                     2,
                     "Forward step 2, stopped at A(2,1)",
                     {"p2-A(2,1)"},
                     ""},
        // x + 1E30 y = 1, y = 1E10: B(1) - B(2) * M2 overflows the single it is stored in.
        EarlyEndCase{"overflow_in_the_backward_phase",
                     {"2", "1", "1E30", "1", "0", "1", "1E10"},
                     3,
                     "Backward phase, stopped at B(1)",
                     {"p3-B(1)"},
                     // y = 1E10, x = 1 - 1E30 y, from the singles entered.
                     mpq_class(mpq_class(1) - mpq_class(1E30F) * mpq_class(1E10F)).get_str()}),
    [](const ::testing::TestParamInfo<EarlyEndCase>& info) { return info.param.name; });

TEST(PictureTest, PanelsOfTenEquationsFitABrowserWindow) {
  const ParsedSvg svg(PictureDocument(PictureInputsOfRun(testing::TenEquationAnswers())));
  EXPECT_EQ(svg.Count("//s:g[@class='panel']"), 11U);
  EXPECT_EQ(svg.Count("//s:g[@class='panel']//s:g[@class='cell']"), 11U * 10U * 11U);
  const double width = std::stod(ParsedSvg::Attribute(svg.Node("/s:svg"), "width"));
  EXPECT_LE(width, 1200.0);
  double rightmost = 0;
  for (xmlNodePtr cell : svg.Nodes("//s:g[@class='panel']//s:g[@class='cell']/s:rect[1]")) {
    rightmost = std::max(rightmost, std::stod(ParsedSvg::Attribute(cell, "x")) +
                                        std::stod(ParsedSvg::Attribute(cell, "width")));
  }
  EXPECT_LE(rightmost, width);
  // More than one panel a row, and more than one row.
  std::set<std::string> lefts;
  for (xmlNodePtr heading : svg.Nodes("//s:g[@class='panel']/s:text"))
    lefts.insert(ParsedSvg::Attribute(heading, "x"));
  EXPECT_GT(lefts.size(), 1U);
  EXPECT_LT(lefts.size(), 11U);
}

struct EscapeCase {
  const char* name;
  std::string text;
  std::string parsed;  // This is the text as the document gives it back.
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
  *os << c.name;
}

class PictureEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(PictureEscapeTest, TextParsesBackAsGiven) {
  const EscapeCase& c = GetParam();
  PictureInputs inputs;
  inputs.ended_early = c.text;
  const ParsedSvg svg(PictureDocument(inputs));
  EXPECT_EQ(ParsedSvg::Content(svg.Node("//s:text[@class='ended-early']")),
            "The run ended early: " + c.parsed);
}

const std::string kReplacement = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Texts, PictureEscapeTest,
    ::testing::Values(
        EscapeCase{"markup", "<a & b> \"c\" 'd' ]]>", "<a & b> \"c\" 'd' ]]>"},
        EscapeCase{"references_kept_as_text", "&amp; &#38; &lt;", "&amp; &#38; &lt;"},
        EscapeCase{"utf8_kept", "\xC3\xA9 \xE2\x89\x88 \xF0\x9F\x98\x80",
                   "\xC3\xA9 \xE2\x89\x88 \xF0\x9F\x98\x80"},
        EscapeCase{"carriage_return_kept", "a\rb", "a\rb"},
        EscapeCase{"controls_replaced",
                   std::string("a\x01"
                               "b\x1B"
                               "c\0d",
                               7),
                   "a" + kReplacement + "b" + kReplacement + "c" + kReplacement + "d"},
        EscapeCase{"stray_and_cut_bytes_replaced",
                   "\xFF"
                   "a\x80"
                   "b\xC3",
                   kReplacement + "a" + kReplacement + "b" + kReplacement},
        EscapeCase{"overlong_and_surrogate_replaced", "\xC0\xAF\xED\xA0\x80",
                   kReplacement + kReplacement + kReplacement + kReplacement + kReplacement}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

struct LossCase {
  const char* name;
  float stored;
  mpq_class exact;
  double bits;
};

TEST(PictureLossTest, BitsLostAgainstTheExactValue) {
  const std::vector<LossCase> cases = {
      {"exact", 1.5F, mpq_class(3, 2), 0.0},
      {"nearest_of_a_third", 1.0F / 3.0F, mpq_class(1, 3), 0.0},
      {"one_ulp_above_one", 1.0F + 0x1p-23F, mpq_class(1), 1.0},
      {"sixteen_ulps_above_one", 1.0F + 0x1p-19F, mpq_class(1), 5.0},
      {"below_one_binade", 0.5F + 0x1p-16F, mpq_class(1, 2), 9.0},
      {"wrong_sign", -1.0F, mpq_class(1), 24.0},
      {"twice_too_large", 2.0F, mpq_class(1), 24.0},
      {"zero_where_exact_is_zero", 0.0F, mpq_class(0), 0.0},
      {"minus_zero_where_exact_is_zero", -0.0F, mpq_class(0), 0.0},
      {"residue_where_exact_is_zero", 0x1p-25F, mpq_class(0), 24.0},
      {"zero_where_exact_is_tiny", 0.0F, mpq_class(1, 1 << 30), 24.0},
      // 1 + 3 ulps: log2(6) bits.
      {"three_ulps_above_one", 1.0F + 3 * 0x1p-23F, mpq_class(1), std::log2(6.0)},
  };
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(BitsLost(single::FromFloat(c.stored), c.exact), c.bits, 1e-9);
  }
}

TEST(PictureLossTest, ColourDarkensFromWhiteToDarkRed) {
  EXPECT_EQ(LossColour(0), "#ffffff");
  EXPECT_EQ(LossColour(24), "#67000d");
  EXPECT_EQ(LossColour(-1), LossColour(0));
  EXPECT_EQ(LossColour(30), LossColour(24));
  const auto lightness = [](const std::string& colour) {
    return std::stoi(colour.substr(1, 2), nullptr, 16) +
           std::stoi(colour.substr(3, 2), nullptr, 16) +
           std::stoi(colour.substr(5, 2), nullptr, 16);
  };
  for (int bits = 1; bits <= 24; ++bits) {
    SCOPED_TRACE(bits);
    EXPECT_LT(lightness(LossColour(bits)), lightness(LossColour(bits - 1)));
    const std::string colour = LossColour(bits);
    EXPECT_GE(std::stoi(colour.substr(1, 2), nullptr, 16),
              std::stoi(colour.substr(3, 2), nullptr, 16))
        << "red stays the strongest channel";
  }
}

}  // namespace
}  // namespace tevlan::trace
