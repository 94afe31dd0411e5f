// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Writing SVG documents with text escaped for XML.
#include "worldtool/svg.h"

#include <cstdint>

#include "console/code_points.h"
#include "worldtool/utf8_text.h"

namespace {

// Builds an SVG document as pieces of text that the caller joins: SvgStart first, then the shapes,
// then SvgEnd, which closes the element SvgStart leaves open. Strings from the caller go through
// XmlText on their way into the markup, so none can end an attribute or open a tag. No state is
// kept between calls.
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Characters XML 1.0 carries and a screen shows: no C0 or C1 control, no
// DEL, no U+FFFE or U+FFFF.
bool Shown(uint32_t cp) { return !IsControlCodePoint(cp) && cp != 0xFFFE && cp != 0xFFFF; }

std::string Number(int n) { return std::to_string(n); }

}  // namespace

std::string XmlText(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    size_t length;
    const uint32_t cp = Utf8At(utf8, i, length);
    if (length == 0 || !Shown(cp)) {
      out += kReplacement;
      // A length of 0 still skips one byte, or the loop would never end. A decoded character that
      // is not shown goes as a whole: the three bytes of U+FFFE give one U+FFFD.
      i += length == 0 ? 1 : length;
      continue;
    }
    switch (cp) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out.append(utf8, i, length);
    }
    i += length;
  }
  return out;
}

std::string SvgStart(int width, int height, const std::string& title, const std::string& style,
                     const std::string& fontFamily) {
  const std::string w = Number(width);
  const std::string h = Number(height);
  // The viewBox equals the size, so one unit is one pixel. Line breaks in `style` would come out
  // as U+FFFD, so it has to be a single line. The white rectangle comes first because later shapes
  // paint over earlier ones.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"" +
         XmlText(fontFamily) + "\">\n<title>" + XmlText(title) + "</title>\n<style>" +
         XmlText(style) + "</style>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
}

std::string SvgEnd() { return "</svg>\n"; }

std::string SvgRect(int x, int y, int width, int height, const std::string& cls) {
  return "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(width) +
         "\" height=\"" + Number(height) + "\" class=\"" + XmlText(cls) + "\"/>\n";
}

std::string SvgCircle(int cx, int cy, int r, const std::string& cls) {
  return "<circle cx=\"" + Number(cx) + "\" cy=\"" + Number(cy) + "\" r=\"" + Number(r) +
         "\" class=\"" + XmlText(cls) + "\"/>\n";
}

std::string SvgText(int x, int y, const std::string& cls, const std::string& text,
                    const std::string& fill) {
  // A style sheet rule outranks this attribute, so the colour shows only where the class sets no
  // fill.
  const std::string paint = fill.empty() ? "" : " fill=\"" + XmlText(fill) + "\"";
  return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" class=\"" + XmlText(cls) + "\"" +
         paint + ">" + XmlText(text) + "</text>\n";
}

std::string SvgPlacedText(const std::string& xs, int y, const std::string& cls,
                          const std::string& text) {
  return "<text x=\"" + XmlText(xs) + "\" y=\"" + Number(y) + "\" class=\"" + XmlText(cls) + "\">" +
         XmlText(text) + "</text>\n";
}
