// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Writing and reading a world's archive and its link.
#include "worldtool/world_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

// ---------------------------------------------------------------------------
// ustar
// ---------------------------------------------------------------------------
//
// A ustar archive is a series of 512-byte headers, each followed by its
// file's bytes padded to 512, and ends with blocks of zeros. The header's
// numbers are octal text; its checksum is the sum of its bytes with the
// checksum's own field read as blanks.

constexpr size_t kBlock = 512;
// Byte offsets and sizes within the 512-byte header. Header writes by them and ReadWorldTar reads
// by them, so a changed value would shift both sides away from the ustar format together, and a
// round trip here would not show it.
constexpr size_t kNameAt = 0;
constexpr size_t kNameSize = 100;
constexpr size_t kModeAt = 100;
constexpr size_t kOwnerAt = 108;
constexpr size_t kGroupAt = 116;
constexpr size_t kSizeAt = 124;
constexpr size_t kSizeSize = 12;
constexpr size_t kTimeAt = 136;
constexpr size_t kChecksumAt = 148;
constexpr size_t kChecksumSize = 8;
constexpr size_t kTypeAt = 156;
constexpr size_t kMagicAt = 257;
constexpr size_t kPrefixAt = 345;
constexpr size_t kPrefixSize = 155;
constexpr char kMagic[] = "ustar";  // then NUL and "00", or two blanks and NUL (GNU)

constexpr char kRegular = '0';
// Tar programs older than ustar mark a regular file with a NUL type. ReadWorldTar takes it as it
// takes '0'; WriteWorldTar writes only '0'.
constexpr char kOldRegular = '\0';
constexpr char kFolder = '5';

// Writes `value` as size - 1 octal digits with zeros in front and leaves the field's last byte as
// the NUL the header was filled with: 0644 in a field of 8 becomes "0000644". The value must fit
// those digits, since only the first size - 1 characters printed are copied.
void PutOctal(std::string& header, size_t at, size_t size, unsigned long value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%0*lo", static_cast<int>(size - 1), value);
  header.replace(at, size - 1, digits, size - 1);
}

// Because the checksum's own field counts as eight blanks whatever it holds, the sum is the same
// before Header fills it in and after ReadWorldTar reads it back. Bytes are added unsigned; a
// signed char would give another sum for bytes from 0x80 up. `header` must hold a whole block.
unsigned Checksum(const std::string& header) {
  unsigned sum = 0;
  for (size_t i = 0; i < kBlock; ++i) {
    const bool field = i >= kChecksumAt && i < kChecksumAt + kChecksumSize;
    sum += field ? ' ' : static_cast<uint8_t>(header[i]);
  }
  return sum;
}

// Starts from a block of NULs, so fields not set here (link name, owner names, prefix) stay empty.
// `name` must fit the 100 bytes of the name field, as no prefix is ever written. The fixed owner
// and time make the same files give the same archive.
std::string Header(const std::string& name, char type, size_t size) {
  std::string header(kBlock, '\0');
  header.replace(kNameAt, name.size(), name);
  PutOctal(header, kModeAt, 8, type == kFolder ? 0755 : 0644);
  PutOctal(header, kOwnerAt, 8, 0);
  PutOctal(header, kGroupAt, 8, 0);
  PutOctal(header, kSizeAt, kSizeSize, size);
  PutOctal(header, kTimeAt, kSizeSize, 0);
  header[kTypeAt] = type;
  // The length 8 is given because the text holds a NUL, where a plain C string would end. The
  // literal is split so that "\0" and "00" are not read as the single octal escape \000.
  header.replace(kMagicAt, 8,
                 std::string("ustar\0"
                             "00",
                             8));
  // Done last, as the sum covers the other fields. Six digits are enough: 512 bytes of 255 add up
  // to 130560, octal 377000. The field ends in NUL and a blank, as ustar has it.
  char sum[8];
  std::snprintf(sum, sizeof sum, "%06o", Checksum(header));
  header.replace(kChecksumAt, 7, std::string(sum, 6) + '\0');
  header[kChecksumAt + 7] = ' ';
  return header;
}

// Text up to its first NUL within a field.
std::string Field(const std::string& header, size_t at, size_t size) {
  // A field filled to its last byte has no NUL. find then gives npos and the whole field is the
  // text, so a name of exactly 100 bytes reads correctly.
  const std::string field = header.substr(at, size);
  return field.substr(0, field.find('\0'));
}

// An octal number as tar writes it: blanks, digits, then NUL or blanks to the
// field's end. False for anything else (base-256 numbers included).
bool ReadOctal(const std::string& header, size_t at, size_t size, unsigned long long& value) {
  size_t i = at;
  const size_t end = at + size;
  while (i < end && header[i] == ' ') ++i;
  value = 0;
  bool digits = false;
  for (; i < end && header[i] >= '0' && header[i] <= '7'; ++i) {
    // Checked before multiplying by 8, which would otherwise push the top bits out and turn a huge
    // number into a small one.
    if (value > (~0ULL >> 3)) return false;
    value = value * 8 + static_cast<unsigned>(header[i] - '0');
    digits = true;
  }
  for (; i < end; ++i) {
    if (header[i] != '\0' && header[i] != ' ') return false;
  }
  // A field with no digit at all, only blanks or NULs, is refused rather than read as 0.
  return digits;
}

// Covers `from` up to but not including `to`; the caller keeps `to` within the bytes.
bool AllZero(const std::string& bytes, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (bytes[i] != '\0') return false;
  }
  return true;
}

// The bytes a world file's path may hold: those of the game's own names.
bool NameByte(unsigned char byte) {
  // Bytes from 0x80 up, control characters and backslash all fail here. So does '/', which
  // CleanPath has already split the path at.
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '.' || byte == '_' || byte == '-';
}

// The path an entry names, made relative ("./" in front left out) and
// checked; false with why it cannot be a world's.
bool CleanPath(std::string path, bool folder, std::string& clean, std::string& why) {
  while (path.compare(0, 2, "./") == 0) path.erase(0, 2);
  // Tar ends a folder's name with '/'. Just one is taken off, so "a//" still fails below for its
  // empty step, as does a file's name that ends in '/'.
  if (folder && !path.empty() && path.back() == '/') path.pop_back();
  // An empty result is success here. ReadWorldTar decides what it means: it accepts it for a
  // folder and refuses it for a file.
  if (path.empty() || path == ".") {
    clean.clear();  // the world's folder itself
    return true;
  }
  if (path.size() > kMostArchivedPath) {
    why = "the archive names a file with a path longer than " + std::to_string(kMostArchivedPath) +
          " bytes, which no world file has";
    return false;
  }
  if (path[0] == '/') {
    why = "the archive names a file outside the world's folder (a path from the root)";
    return false;
  }
  size_t start = 0;
  // The <= lets a path that ends in '/' yield its empty last step: for "a/", start becomes 2,
  // equal to the size, and the part is "". For "a/b" start ends at 4, past the size of 3, and the
  // loop stops.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      why = "the archive names a file outside the world's folder (a path through ..)";
      return false;
    }
    if (part.empty() || part == ".") {
      why =
          "the archive names a file by a path with an empty or '.' step, which no world "
          "file has";
      return false;
    }
    for (const char c : part) {
      if (!NameByte(static_cast<unsigned char>(c))) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(c));
        why = std::string("the archive names a file with byte ") + hex +
              ", which no world file's name holds";
        return false;
      }
    }
    start = end + 1;
  }
  clean = path;
  return true;
}

// A null pointer means only that the type has no name here. It covers regular files and folders as
// well as unknown types, which ReadWorldTar tells apart afterwards.
const char* KindOf(char type) {
  switch (type) {
    case '1':
    case '2':
      return "a link";
    case '3':
    case '4':
      return "a device";
    case '6':
      return "a pipe";
    default:
      return nullptr;
  }
}

}  // namespace

std::string WriteWorldTar(const std::vector<ArchivedFile>& files) {
  std::string tar;
  std::set<std::string> folders;
  for (const ArchivedFile& file : files) {
    // Goes through the path's slashes from the left, so parents come before their children:
    // "a/b/c" gives "a/", then "a/b/". The set keeps a folder shared by several files from being
    // written again.
    for (size_t slash = file.path.find('/'); slash != std::string::npos;
         slash = file.path.find('/', slash + 1)) {
      const std::string folder = file.path.substr(0, slash + 1);
      if (folders.insert(folder).second) tar += Header(folder, kFolder, 0);
    }
    tar += Header(file.path, kRegular, file.bytes.size());
    tar += file.bytes;
    // Pads to the next block: 1220 bytes leave 196 in the last block, so 316 zeros follow. The
    // outer % makes the padding 0, not 512, when the bytes already fill their last block.
    tar.append((kBlock - file.bytes.size() % kBlock) % kBlock, '\0');
  }
  tar.append(2 * kBlock, '\0');
  return tar;
}

// Checks each header before using what it says, then compares the paths with each other once all
// are known. On false, `files` may hold the entries read before the refusal, so it is of use only
// after true.
bool ReadWorldTar(const std::string& tar, std::vector<ArchivedFile>& files, std::string& why) {
  files.clear();
  std::set<std::string> paths;
  std::set<std::string> folders;
  int folderCount = 0;
  size_t at = 0;
  for (;;) {
    // The loop ends well only at a block of zeros, so an archive that stops without one is refused
    // here too, as is one whose last file lacks its padding. A single zero block is enough.
    if (at + kBlock > tar.size()) {
      why = "the world's archive is cut short: the link is not whole";
      return false;
    }
    if (AllZero(tar, at, at + kBlock)) break;  // the end; zeros may pad it further
    const std::string header = tar.substr(at, kBlock);
    unsigned long long sum = 0;
    // The magic comes before the checksum so that data of another kind is told apart from a
    // damaged archive.
    if (header.compare(kMagicAt, 5, kMagic) != 0) {
      why = "the link holds no world archive: its data is no ustar archive";
      return false;
    }
    if (!ReadOctal(header, kChecksumAt, kChecksumSize, sum) || sum != Checksum(header)) {
      why = "the world's archive is damaged: a header's checksum does not match";
      return false;
    }
    const char type = header[kTypeAt];
    if (const char* kind = KindOf(type)) {
      why = std::string("the archive holds ") + kind + ", which a world never has";
      return false;
    }
    const bool folder = type == kFolder;
    if (!folder && type != kRegular && type != kOldRegular) {
      char shown[8];
      std::snprintf(shown, sizeof shown, "0x%02X", static_cast<unsigned char>(type));
      why = std::string("the archive holds an entry of a kind a world never has (type ") + shown +
            ")";
      return false;
    }
    unsigned long long size = 0;
    if (!ReadOctal(header, kSizeAt, kSizeSize, size)) {
      why = "the world's archive is damaged: a file's size is no number";
      return false;
    }
    const std::string prefix = Field(header, kPrefixAt, kPrefixSize);
    const std::string name = Field(header, kNameAt, kNameSize);
    std::string path;
    if (!CleanPath(prefix.empty() ? name : prefix + "/" + name, folder, path, why)) return false;
    if (folder) {
      // Counts folder entries, not different folders: repeats and the world's own folder count
      // too. Sixteen pass and the seventeenth is refused.
      if (++folderCount > kMostArchivedFolders) {
        why = "the archive holds more than " + std::to_string(kMostArchivedFolders) +
              " folders; a world has 6";
        return false;
      }
      if (!path.empty()) folders.insert(path);
      // A folder has no data, so the next header is taken to follow at once, whatever its size
      // field says.
      at += kBlock;
      continue;
    }
    // Must come before the next check: with the size capped, the sum there cannot wrap around and
    // let a huge size through.
    if (size > kMostArchivedFileBytes) {
      why = "the archive holds a file of " + std::to_string(size) +
            " bytes; no world file is larger than 64 KiB";
      return false;
    }
    if (at + kBlock + size > tar.size()) {
      why = "the world's archive is cut short: the link is not whole";
      return false;
    }
    if (path.empty()) {
      why =
          "the archive names a file by a path with an empty or '.' step, which no world "
          "file has";
      return false;
    }
    if (static_cast<int>(files.size()) == kMostArchivedFiles) {
      why = "the archive holds more than " + std::to_string(kMostArchivedFiles) +
            " files; a world has 23";
      return false;
    }
    // Compares cleaned paths, so "./a" and "a" count as the same file.
    if (!paths.insert(path).second) {
      why = "the archive holds one file twice";
      return false;
    }
    files.push_back({path, tar.substr(at + kBlock, size)});
    // Steps over the header and the data rounded up to whole blocks: 1220 bytes take 3 blocks, so
    // `at` moves on by 512 + 1536 = 2048. An empty file moves it by the header alone.
    at += kBlock + (size + kBlock - 1) / kBlock * kBlock;
  }
  // `at` still stands at the first zero block, so everything from there to the end must be zero.
  if (!AllZero(tar, at, tar.size())) {
    why = "the world's archive is damaged: it goes on after its end";
    return false;
  }
  // A file standing where a folder stands (or under a file) could not be
  // written as the archive says.
  for (const std::string& path : paths) {
    if (folders.count(path) != 0) {
      why = "the archive holds a file and a folder of one name";
      return false;
    }
    // An archive need not have entries for its folders, so the folders a path implies are checked
    // against the files too: "a/b" is refused when "a" is also a file.
    for (size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      if (paths.count(path.substr(0, slash)) != 0) {
        why = "the archive holds a file and a folder of one name";
        return false;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// DEFLATE
// ---------------------------------------------------------------------------

namespace {
// Raw DEFLATE: zlib's window of 32 KiB with no header or trailer.
constexpr int kRawWindow = -15;
constexpr int kMemoryLevel = 9;
constexpr size_t kChunk = 16 * 1024;
}  // namespace

std::string DeflateBytes(const std::string& bytes) {
  z_stream stream = {};
  // Fails only without memory; the result is then empty, which no reader
  // takes for a world.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kRawWindow, kMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return "";
  }
  // deflateBound gives the most the packed data can take, so one deflate call with Z_FINISH has
  // room to finish and no loop is needed.
  std::string packed(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  const int result = deflate(&stream, Z_FINISH);
  // Cuts the buffer from its upper bound to the bytes really written, or to nothing when the
  // stream did not finish.
  packed.resize(result == Z_STREAM_END ? stream.total_out : 0);
  deflateEnd(&stream);
  return packed;
}

bool InflateBytes(const std::string& packed, size_t most, std::string& out, std::string& why) {
  out.clear();
  z_stream stream = {};
  if (inflateInit2(&stream, kRawWindow) != Z_OK) {
    why = "there is not enough memory to unpack the link";
    return false;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  int result = Z_OK;
  char chunk[kChunk];
  // inflate gives Z_OK while it makes progress. The loop ends at Z_STREAM_END, at an error, or at
  // Z_BUF_ERROR once the input is used up with no end reached.
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    const size_t made = sizeof chunk - stream.avail_out;
    // Checked before appending, so `out` never grows past `most`, and no more than one chunk is
    // unpacked beyond it. Exactly `most` bytes still pass.
    if (out.size() + made > most) {
      inflateEnd(&stream);
      why = "the link unpacks to more than 1 MiB, more than any world: it is refused";
      return false;
    }
    out.append(chunk, made);
  }
  const bool ended = result == Z_STREAM_END;
  const bool more = stream.avail_in > 0;
  inflateEnd(&stream);
  if (ended && !more) return true;
  if (ended) {
    why = "the link is damaged: it goes on after its packed data ends";
  } else if (result == Z_BUF_ERROR) {
    // No progress with room to write: the data ended before its last block.
    why = "the link is cut short: its packed data ends early";
  } else {
    why = "the link is damaged: its packed data does not unpack";
  }
  return false;
}

// ---------------------------------------------------------------------------
// base64url
// ---------------------------------------------------------------------------

namespace {
// A character's place is its value, for writing and reading alike: 'A' is 0, '-' is 62 and '_' is
// 63.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// strchr also finds the string's closing NUL, so a NUL is ruled out first; it would otherwise give
// 64.
int SextetOf(char c) {
  const char* found = c != '\0' ? std::strchr(kAlphabet, c) : nullptr;
  return found != nullptr ? static_cast<int>(found - kAlphabet) : -1;
}
}  // namespace

std::string EncodeBase64Url(const std::string& bytes) {
  std::string text;
  // Only the lowest `count` bits are still to be written. Older ones stay above them until shifted
  // out, and the & 63 keeps them out of the result.
  uint32_t bits = 0;
  int count = 0;
  for (const char c : bytes) {
    bits = (bits << 8) | static_cast<uint8_t>(c);
    count += 8;
    while (count >= 6) {
      count -= 6;
      text += kAlphabet[(bits >> count) & 63];
    }
  }
  // Two or four bits can be left over; they are filled up with zeros on the right. The byte 0x4D
  // gives 19 ('T') and leaves the bits 01, which become 16 ('Q'): "TQ".
  if (count > 0) text += kAlphabet[(bits << (6 - count)) & 63];
  return text;
}

bool DecodeBase64Url(const std::string& text, std::string& bytes) {
  bytes.clear();
  uint32_t bits = 0;
  int count = 0;
  bool padded = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      // After the first '=', only more of them and blanks may follow. How many there are is not
      // checked.
      padded = true;
      continue;
    }
    const int sextet = SextetOf(c);
    if (sextet < 0 || padded) return false;
    bits = (bits << 6) | static_cast<uint32_t>(sextet);
    count += 6;
    // A byte is taken as soon as eight bits are there. "TQ" brings 12 bits, 19 * 64 + 16 = 1232;
    // shifted right by 4 that is 0x4D, and the 4 bits left over are dropped.
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// The link
// ---------------------------------------------------------------------------

namespace {
// MakeWorldLink writes these two and ReadWorldLink looks for them, so changing either leaves links
// already made unread or without their mode.
constexpr char kWorldKey[] = "world=";
constexpr char kAdventure[] = "mode=adventure";
}  // namespace

// `page` is put in front as it is. It must hold no '#' of its own, since ReadWorldLink takes the
// fragment from the first one.
std::string MakeWorldLink(const std::vector<ArchivedFile>& files, bool adventure,
                          const std::string& page) {
  std::string link = page + "#" + kWorldKey + EncodeBase64Url(DeflateBytes(WriteWorldTar(files)));
  if (adventure) link += std::string("&") + kAdventure;
  return link;
}

// Undoes MakeWorldLink step by step: fragment, base64url, DEFLATE, archive. The length is checked
// before anything is copied or decoded. On false, `world` may be partly filled.
bool ReadWorldLink(const std::string& link, WorldLink& world, std::string& why) {
  world = WorldLink{};
  if (link.size() > kMostLinkCharacters) {
    why = "the link is longer than any world's: it is refused";
    return false;
  }
  const size_t hash = link.find('#');
  const std::string fragment = hash == std::string::npos ? link : link.substr(hash + 1);
  std::string packedText;
  bool found = false;
  size_t start = 0;
  // Parts may come in any order and unknown ones are passed over. If world= stands there twice,
  // the last one counts.
  while (start <= fragment.size()) {
    size_t end = fragment.find('&', start);
    if (end == std::string::npos) end = fragment.size();
    const std::string part = fragment.substr(start, end - start);
    if (part.compare(0, std::strlen(kWorldKey), kWorldKey) == 0) {
      packedText = part.substr(std::strlen(kWorldKey));
      found = true;
    } else if (part == kAdventure) {
      world.adventure = true;
    }
    start = end + 1;
  }
  if (!found) {
    why = "the link holds no world: it has no world= part";
    return false;
  }
  std::string packed;
  if (!DecodeBase64Url(packedText, packed)) {
    why = "the link is damaged: its world= part is not base64url";
    return false;
  }
  std::string tar;
  if (!InflateBytes(packed, kMostArchiveBytes, tar, why)) return false;
  return ReadWorldTar(tar, world.files, why);
}
