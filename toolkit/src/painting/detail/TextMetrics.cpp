// Text metrics over FreeType and fontconfig (see TextMetrics.h).
#include "painting/detail/TextMetrics.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "core/detail/utf8.h"

namespace Wt::painting::detail {

namespace {

// FreeType's library and the faces opened so far, by file and index. Faces stay open for the
// process's life: a handful of files, read once.
struct FreeType {
  // Guards the library and the faces map; every function below that touches FreeType (and
  // matchSystemFont, for fontconfig) holds it for its whole call.
  std::mutex mutex;
  FT_Library library = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces;

  FreeType() {
    // A failed init leaves library null, so face() returns null and every measurement comes back
    // zero.
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~FreeType() {
    // Faces are closed before the library that owns them.
    for (auto& entry : faces) FT_Done_Face(entry.second);
    if (library) FT_Done_FreeType(library);
  }

  // The face of file, opened on first use; null when it does not load. Call with mutex held.
  FT_Face face(const std::string& path, int index) {
    // An empty path is what a FontFile that was not found carries.
    if (!library || path.empty()) return nullptr;
    auto key = std::make_pair(path, index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), index, &face) != 0) face = nullptr;
    faces.emplace(key, face);  // a failure is remembered too, so it is not retried
    return face;
  }
};

FreeType& freeType() {
  // A function-local static, so it is built on first use and its construction is thread-safe.
  static FreeType instance;
  return instance;
}

// Lowercases ASCII letters only; other bytes, including UTF-8 sequences, stay as they are.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

int faceWeight(FT_Face face) {
  // Takes the OS/2 weight class when it is in 1 to 1000; otherwise it falls back to the bold flag,
  // giving 700, or 400.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
    if (os2->usWeightClass >= 1 && os2->usWeightClass <= 1000) return os2->usWeightClass;
  return (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
}

// The advance of one glyph and the kerning before it, in font units.
struct Advances {
  FT_Face face;
  FT_UInt previous = 0;

  // Kerning is added only when both the previous and the current glyph index are non-zero and the
  // face has kerning; the sum stays in font units for the caller to scale.
  long next(char32_t codePoint) {
    FT_UInt glyph = FT_Get_Char_Index(face, codePoint);
    long units = 0;
    if (previous && glyph && FT_HAS_KERNING(face)) {
      FT_Vector kerning;
      if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &kerning) == 0)
        units += kerning.x;
    }
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) == 0) units += advance;
    previous = glyph;
    return units;
  }
};

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

}  // namespace

// --- font descriptions -------------------------------------------------------------------

FontFile matchSystemFont(const FontQuery& query) {
  FontFile result;
  // The static config is loaded once, under this lock.
  std::lock_guard lock(freeType().mutex);
  static FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return result;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(query.family.c_str()));
  // The CSS weight is clamped to 1 to 1000 before it goes to fontconfig's own weight scale.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(query.weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, query.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Configuration substitutions (which resolve generic families) and then defaults must be applied
  // to the pattern before FcFontMatch.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult outcome = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &outcome);
  if (match) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    // Without a file name the result stays not found(); weight and style are overwritten only when
    // the match carries them.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      result.path = reinterpret_cast<const char*>(file);
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      result.index = index;
      if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
        result.family = reinterpret_cast<const char*>(family);
      if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch)
        result.weight = FcWeightToOpenType(weight);
      if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch)
        result.italic = slant != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return result;
}

// --- the font collection -----------------------------------------------------------------

int FontCollection::addDirectory(const std::string& directory, bool recursive) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code error;
  // The extension is lowercased, so ".TTF" counts as well.
  auto consider = [&](const fs::directory_entry& entry) {
    if (!entry.is_regular_file(error)) return;
    std::string extension = lower(entry.path().extension().string());
    if (extension == ".ttf" || extension == ".otf" || extension == ".ttc" || extension == ".pfb")
      files.push_back(entry.path().string());
  };
  if (recursive) {
    for (fs::recursive_directory_iterator
             it(directory, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error))
      consider(*it);
  } else {
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
      consider(*it);
  }
  // Sorting before loading makes faces() and match() ties independent of directory order.
  std::sort(files.begin(), files.end());  // the same collection whatever order the OS lists

  int added = 0;
  FreeType& ft = freeType();
  std::lock_guard lock(ft.mutex);
  for (const std::string& path : files) {
    // Index 0 is opened first to learn num_faces, since a .ttc file may hold several faces.
    FT_Face first = ft.face(path, 0);
    if (!first) continue;
    long count = std::max<long>(1, first->num_faces);
    for (int index = 0; index < count; ++index) {
      FT_Face face = ft.face(path, index);
      // Faces without a family name and non-scalable (bitmap) faces are skipped.
      if (!face || !face->family_name || !FT_IS_SCALABLE(face)) continue;
      FontFile file;
      file.path = path;
      file.index = index;
      file.family = face->family_name;
      file.weight = faceWeight(face);
      file.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
      faces_.push_back(std::move(file));
      ++added;
    }
  }
  return added;
}

FontFile FontCollection::match(const FontQuery& query) const {
  const std::string family = lower(query.family);
  const FontFile* best = nullptr;
  int bestScore = 0;
  for (const FontFile& face : faces_) {
    // The family must match except for ASCII case; if none does, the default FontFile is returned,
    // which is not found().
    if (lower(face.family) != family) continue;
    // The style counts more than any weight difference (at most 900).
    int score =
        10000 - (face.italic == query.italic ? 0 : 1000) - std::abs(face.weight - query.weight);
    if (!best || score > bestScore) {
      best = &face;
      bestScore = score;
    }
  }
  return best ? *best : FontFile{};
}

// --- measuring ---------------------------------------------------------------------------

FaceMetrics faceMetrics(const FontFile& file, double pixelSize) {
  FaceMetrics metrics;
  metrics.size = pixelSize;
  FreeType& ft = freeType();
  std::lock_guard lock(ft.mutex);
  FT_Face face = ft.face(file.path, file.index);
  if (!face || face->units_per_EM == 0) return metrics;
  // Example: 16 px at 2048 units per em gives a scale of 0.0078125, so an ascender of 1901 units
  // is about 14.85 px.
  const double scale = pixelSize / face->units_per_EM;
  metrics.ascent = face->ascender * scale;
  // FreeType's descender is negative, so it is negated to keep the descent positive.
  metrics.descent = -face->descender * scale;
  // A line height smaller than ascent plus descent gives a leading of 0, not a negative value.
  metrics.leading = std::max(0.0, face->height * scale - metrics.ascent - metrics.descent);
  return metrics;
}

double textWidth(const FontFile& file, double pixelSize, std::string_view text) {
  return measureText(file, pixelSize, text).width;
}

TextExtent measureText(const FontFile& file, double pixelSize, std::string_view text,
                       double maxWidth, bool wordWrap) {
  TextExtent extent;
  FreeType& ft = freeType();
  std::lock_guard lock(ft.mutex);
  FT_Face face = ft.face(file.path, file.index);
  // Written as !(pixelSize > 0), so NaN is rejected along with zero and negative sizes.
  if (!face || face->units_per_EM == 0 || !(pixelSize > 0)) return extent;
  const double scale = pixelSize / face->units_per_EM;

  const std::u32string codePoints = Wt::detail::decodeUtf8(text);
  Advances advances{face};
  long units = 0;
  std::size_t bytes = 0;
  // Holds the width and byte count up to the end of the last word.
  TextExtent atWordEnd;  // what fits up to the last word's end seen so far
  bool wordSeen = false;
  std::string encoded;
  for (std::size_t i = 0; i < codePoints.size(); ++i) {
    const char32_t c = codePoints[i];
    const long next = units + advances.next(c);
    encoded.clear();
    Wt::detail::appendUtf8(encoded, c);
    // A code point that appendUtf8 writes nothing for counts as three bytes, as in the
    // word-completion loop below.
    if (encoded.empty()) encoded = "\xEF\xBF\xBD";
    // A word end is recorded at a space that follows a non-space, before that space's advance is
    // added. Example: in "ab cd", at the space it records the width of "ab" and 2 bytes.
    if (wordWrap && isSpace(c) && i > 0 && !isSpace(codePoints[i - 1])) {
      atWordEnd = {units * scale, bytes};
      wordSeen = true;
    }
    // The check includes the current character's advance, so the returned prefix stops just before
    // the character that overflows.
    if (maxWidth >= 0 && next * scale > maxWidth) {
      if (!wordWrap) return {units * scale, std::min(bytes, text.size())};
      if (wordSeen) return atWordEnd;
      // The first word does not fit: it is taken whole, so that wrapping moves on.
      units = next;
      bytes += encoded.size();
      for (++i; i < codePoints.size() && !isSpace(codePoints[i]); ++i) {
        units += advances.next(codePoints[i]);
        encoded.clear();
        Wt::detail::appendUtf8(encoded, codePoints[i]);
        bytes += encoded.empty() ? 3 : encoded.size();
      }
      // Bytes are capped at the input's size, since fallback counts can exceed it.
      return {units * scale, std::min(bytes, text.size())};
    }
    units = next;
    bytes += encoded.size();
  }
  // This is reached when maxWidth < 0 or the whole text fits.
  extent.width = units * scale;
  extent.bytes = std::min(bytes, text.size());
  return extent;
}

}  // namespace Wt::painting::detail
