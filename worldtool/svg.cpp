// Writing SVG documents with text escaped for XML.
#include "worldtool/svg.h"

#include <cstdint>

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The code point of the UTF-8 sequence at text[i] and its length, or length
// 0 when none starts there (a stray byte, an overlong form, a surrogate, a
// code point past U+10FFFF).
uint32_t DecodeUtf8(const std::string& text, size_t i, size_t& length) {
  const auto lead = static_cast<uint8_t>(text[i]);
  length = 0;
  uint32_t cp;
  size_t size;
  uint32_t least;
  if (lead < 0x80) {
    length = 1;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    cp = lead & 0x1F;
    size = 2;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    cp = lead & 0x0F;
    size = 3;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    cp = lead & 0x07;
    size = 4;
    least = 0x10000;
  } else {
    return 0;
  }
  if (i + size > text.size()) return 0;
  for (size_t k = 1; k < size; ++k) {
    const auto next = static_cast<uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  length = size;
  return cp;
}

// Characters XML 1.0 carries and a screen shows: no C0 or C1 control, no
// DEL, no U+FFFE or U+FFFF.
bool Shown(uint32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
  return cp != 0xFFFE && cp != 0xFFFF;
}

std::string Number(int n) { return std::to_string(n); }

}  // namespace

std::string XmlText(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    size_t length;
    const uint32_t cp = DecodeUtf8(utf8, i, length);
    if (length == 0 || !Shown(cp)) {
      out += kReplacement;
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
  const std::string paint = fill.empty() ? "" : " fill=\"" + XmlText(fill) + "\"";
  return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" class=\"" + XmlText(cls) + "\"" +
         paint + ">" + XmlText(text) + "</text>\n";
}

std::string SvgPlacedText(const std::string& xs, int y, const std::string& cls,
                          const std::string& text) {
  return "<text x=\"" + XmlText(xs) + "\" y=\"" + Number(y) + "\" class=\"" + XmlText(cls) + "\">" +
         XmlText(text) + "</text>\n";
}
