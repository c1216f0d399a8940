// Text metrics over FreeType and fontconfig: finding a font file for a family, weight and
// style, measuring a string's advance width, and a face's ascent, descent and leading.
//
// Sections: font descriptions; the font collection; measuring.
//
// The measuring and PDF devices use it; no public header includes it (FreeType and
// fontconfig stay inside the toolkit's sources). Every function may be called from any
// thread: one process-wide mutex serialises FreeType, whose faces are not thread-safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Wt::painting::detail {

// --- font descriptions -------------------------------------------------------------------

/// What a font is asked for by: a family name (a CSS generic like "sans-serif" or a face
/// name like "DejaVu Serif"), a CSS weight (100 to 900) and whether it is italic.
struct FontQuery {
  std::string family = "sans-serif";
  int weight = 400;
  bool italic = false;
};

/// A font file and the face inside it.
struct FontFile {
  std::string path;  ///< empty when nothing was found
  int index = 0;     ///< the face's index in a collection file
  std::string family;
  int weight = 400;
  bool italic = false;

  bool found() const { return !path.empty(); }
};

/// The system's best match for query, through fontconfig (its aliases resolve the generic
/// families); a FontFile that is not found() when fontconfig has no font at all.
FontFile matchSystemFont(const FontQuery& query);

// --- the font collection -----------------------------------------------------------------

/// Font files found in directories, indexed by family, weight and style as FreeType reads
/// them from the files (TrueType, OpenType and Type 1).
class FontCollection {
 public:
  /// Adds the fonts of directory (and of its subdirectories when recursive); returns how many
  /// faces were added. A directory that cannot be read adds none.
  int addDirectory(const std::string& directory, bool recursive);

  /// The face of the collection that fits query best (the family compared without case;
  /// then the style; then the nearest weight); not found() when no family matches.
  FontFile match(const FontQuery& query) const;

  /// The faces, in the order they were added.
  const std::vector<FontFile>& faces() const { return faces_; }

 private:
  std::vector<FontFile> faces_;
};

// --- measuring ---------------------------------------------------------------------------

/// A face's vertical metrics at a pixel size, in pixels (ascent and descent both positive).
struct FaceMetrics {
  double size = 0;
  double ascent = 0;
  double descent = 0;
  double leading = 0;  ///< the line gap: the line height less ascent and descent
};

/// How much of a string fits a width.
struct TextExtent {
  double width = 0;       ///< the advance width of what fits
  std::size_t bytes = 0;  ///< how many bytes of the UTF-8 text that is
};

/// The vertical metrics of file's face at pixelSize; all zero when the file does not load.
FaceMetrics faceMetrics(const FontFile& file, double pixelSize);

/// The advance width of text (UTF-8, kerning applied) in file's face at pixelSize; 0 when the
/// file does not load.
double textWidth(const FontFile& file, double pixelSize, std::string_view text);

/// Measures text as Wt's measureText() does: with maxWidth < 0 all of it; otherwise the
/// longest start that fits maxWidth, and with wordWrap only up to a word's end (at least
/// one word even when it does not fit).
TextExtent measureText(const FontFile& file, double pixelSize, std::string_view text,
                       double maxWidth = -1, bool wordWrap = false);

}  // namespace Wt::painting::detail
