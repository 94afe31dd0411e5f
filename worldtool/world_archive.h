// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// A world's files as one archive, and the archive as a link: a ustar archive
// of the files, packed with raw DEFLATE, written in base64url without
// padding, after "#world=" in the game page's address. The reader takes the
// archive as hostile: it refuses, before anything is written, whatever a
// world never holds (names that leave the folder or hold other bytes than a
// file name needs, links, devices, more or larger files than a world has, an
// archive that unpacks past its cap) and says why in one sentence.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One file of a world: its path inside the world's folder, '/' between
// folders, and its bytes.
struct ArchivedFile {
  std::string path;
  std::string bytes;
};

// What a world archive may hold at most. A world has 22 files, 23 with the
// adventure's placements; its largest file is an area's 1,220 bytes.
constexpr size_t kMostArchiveBytes = size_t{1} << 20;  // unpacked, 1 MiB
constexpr int kMostArchivedFiles = 64;
constexpr int kMostArchivedFolders = 16;
constexpr size_t kMostArchivedFileBytes = 64 * 1024;
constexpr size_t kMostArchivedPath = 100;  // one ustar name field, without a prefix
// The longest link read: more than any world packs to.
constexpr size_t kMostLinkCharacters = 2 * kMostArchiveBytes;

// The archive of `files` (in the order given), with a folder entry before
// the first file of each folder: ustar, owner 0, time 0, modes 0644 and 0755.
std::string WriteWorldTar(const std::vector<ArchivedFile>& files);

// The regular files of a ustar archive, in archive order, into `files`; false
// with the reason in `why` (one sentence) for an archive that breaks a rule
// above, is damaged or is cut short.
bool ReadWorldTar(const std::string& tar, std::vector<ArchivedFile>& files, std::string& why);

// Raw DEFLATE (RFC 1951), packed as tightly as the library packs.
std::string DeflateBytes(const std::string& bytes);
// Unpacks raw DEFLATE into `out`; false with the reason in `why` for data that
// is damaged, cut short, followed by more, or unpacks past `most` bytes
// (unpacking stops there).
bool InflateBytes(const std::string& packed, size_t most, std::string& out, std::string& why);

// Base64url (RFC 4648 section 5) without padding.
std::string EncodeBase64Url(const std::string& bytes);
// Decodes base64url, padding or not, blanks and line breaks skipped; false for
// any other character. A last lone character holds no whole byte (a link cut
// there) and is left out, so a cut link reads as one cut at a byte.
bool DecodeBase64Url(const std::string& text, std::string& bytes);

// What a link says.
struct WorldLink {
  std::vector<ArchivedFile> files;
  bool adventure = false;  // mode=adventure
};

// The link of the world `files` to the game's page at `page`.
std::string MakeWorldLink(const std::vector<ArchivedFile>& files, bool adventure,
                          const std::string& page);
// Reads a whole link, its fragment ("#world=..."), or the fragment without its
// '#'; false with the reason in `why`.
bool ReadWorldLink(const std::string& link, WorldLink& world, std::string& why);
