// SPDX-License-Identifier: MIT

// The writer makes SVG markup element by element and escapes every text and attribute value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tevlan::trace {

struct SvgAttribute {
  // A name and its value, in the order the markup has them; every caller gives the name as a
  // literal, so a swap would show in any picture at once.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  SvgAttribute(std::string_view attribute_name, std::string_view attribute_value)
      : name(attribute_name), value(attribute_value) {}
  std::string name;
  std::string value;
};
using SvgAttributes = std::vector<SvgAttribute>;

class SvgWriter {
 public:
  // Open starts an element whose children follow until Close.
  void Open(std::string_view name, const SvgAttributes& attributes);
  void Close();
  // Element writes an element with only `text` in it, or an empty one.
  void Element(std::string_view name, const SvgAttributes& attributes, std::string_view text = {});
  // Markup from another writer is taken as it is.
  void Raw(std::string_view markup) { text_ += markup; }

  [[nodiscard]] const std::string& Text() const { return text_; }

 private:
  void StartTag(std::string_view name, const SvgAttributes& attributes);

  std::string text_;
  std::vector<std::string> open_;
};

// A length or a position is written in user units, to a hundredth, without trailing zeros.
[[nodiscard]] std::string Coordinate(double value);

}  // namespace tevlan::trace
