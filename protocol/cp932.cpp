// Code page 932 and Unicode through the generated tables.
#include "protocol/cp932.h"

#include "console/shift_jis.h"
#include "protocol/cp932_tables.h"

static_assert(cp932_tables::kLeadCount == kShiftJisLeadCount);

uint32_t Cp932SingleToUnicode(uint8_t byte) {
  const uint16_t cp = cp932_tables::kSingle[byte];
  return cp == cp932_tables::kNoSingle ? kNoCodePoint : cp;
}

uint32_t Cp932PairToUnicode(uint8_t lead, uint8_t trail) {
  if (!IsShiftJisLead(lead) || !IsShiftJisTrail(trail)) return kNoCodePoint;
  const uint16_t cp = cp932_tables::kPair[ShiftJisLeadIndex(lead) * cp932_tables::kTrailCount +
                                          trail - cp932_tables::kFirstTrail];
  return cp == cp932_tables::kNoPair ? kNoCodePoint : cp;
}

int UnicodeToCp932(uint32_t codePoint, uint8_t (&out)[2]) {
  if (codePoint > 0xFFFF) return 0;
  // Binary search of the ascending table.
  int low = 0;
  int high = cp932_tables::kFromUnicodeCount;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (cp932_tables::kFromUnicode[middle].codePoint < codePoint) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == cp932_tables::kFromUnicodeCount ||
      cp932_tables::kFromUnicode[low].codePoint != codePoint) {
    return 0;
  }
  const uint16_t code = cp932_tables::kFromUnicode[low].code;
  if (code < 0x100) {
    out[0] = static_cast<uint8_t>(code);
    return 1;
  }
  out[0] = static_cast<uint8_t>(code >> 8);
  out[1] = static_cast<uint8_t>(code & 0xFF);
  return 2;
}
