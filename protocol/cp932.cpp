// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Code page 932 to Unicode through the generated tables.
#include "protocol/cp932.h"

#include "console/cp932_tables.h"
#include "console/shift_jis.h"

// Bytes are looked up in flat tables whose no-entry marks become kNoCodePoint; the lead counts
// must match or pair rows would be misindexed.
static_assert(cp932_tables::kLeadCount == kShiftJisLeadCount);

uint32_t Cp932SingleToUnicode(uint8_t byte) {
  const uint16_t cp = cp932_tables::kSingle[byte];
  return cp == cp932_tables::kNoSingle ? kNoCodePoint : cp;
}

uint32_t Cp932PairToUnicode(uint8_t lead, uint8_t trail) {
  if (!IsShiftJisLead(lead) || !IsShiftJisTrail(trail)) return kNoCodePoint;
  // Each lead owns a row of kTrailCount entries: lead index 2 with trail kFirstTrail + 5 reads
  // entry 2 * kTrailCount + 5.
  const uint16_t cp = cp932_tables::kPair[ShiftJisLeadIndex(lead) * cp932_tables::kTrailCount +
                                          trail - cp932_tables::kFirstTrail];
  return cp == cp932_tables::kNoPair ? kNoCodePoint : cp;
}
