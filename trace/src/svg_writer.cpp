// SPDX-License-Identifier: MIT

#include "svg_writer.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <stdexcept>

#include "xml_text.hpp"

namespace tevlan::trace {

// Markup is appended to one string, with the names of the open elements on a stack whose depth
// sets the indent. StartTag leaves its tag unfinished, so that Open and Element can each end it in
// their own way. Each Open needs a Close, since reading the text closes nothing.
void SvgWriter::StartTag(std::string_view name, const SvgAttributes& attributes) {
  text_.append(open_.size() * 2, ' ');
  text_ += '<';
  text_ += name;
  for (const SvgAttribute& attribute : attributes) {
    text_ += ' ';
    text_ += attribute.name;
    text_ += "=\"";
    text_ += XmlEscaped(attribute.value);
    text_ += '"';
  }
}

void SvgWriter::Open(std::string_view name, const SvgAttributes& attributes) {
  StartTag(name, attributes);
  text_ += ">\n";
  // The name is pushed after the tag is written, so the element is indented at its parent's depth
  // and only its children go deeper.
  open_.emplace_back(name);
}

void SvgWriter::Close() {
  if (open_.empty()) throw std::logic_error("no SVG element is open");
  const std::string name = std::move(open_.back());
  open_.pop_back();
  text_.append(open_.size() * 2, ' ');
  text_ += "</" + name + ">\n";
}

void SvgWriter::Element(std::string_view name, const SvgAttributes& attributes,
                        std::string_view text) {
  StartTag(name, attributes);
  if (text.empty()) {
    text_ += "/>\n";
    return;
  }
  // The text stays on one line with its tags, because added white space would become part of it.
  text_ += '>';
  text_ += XmlEscaped(text);
  text_ += "</";
  text_ += name;
  text_ += ">\n";
}

std::string Coordinate(double value) {
  std::array<char, 32> text{};
  const auto [end, error] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 2);
  std::string_view digits(text.data(), static_cast<std::size_t>(end - text.data()));
  // The point stops this loop, so 100.00 becomes 100 and not 1, and 12.50 becomes 12.5.
  while (digits.back() == '0')
    digits.remove_suffix(1);
  if (digits.back() == '.') digits.remove_suffix(1);
  // A small negative value such as -0.001 is written as -0.00 and cut to -0, which loses its sign
  // here.
  if (digits == "-0") digits.remove_prefix(1);
  return std::string(digits);
}

}  // namespace tevlan::trace
