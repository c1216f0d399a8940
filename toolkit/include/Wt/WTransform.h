// Wt::WTransform, a 2D affine transform.
#pragma once

#include <Wt/WLineF.h>
#include <Wt/WPointF.h>
#include <Wt/WRectF.h>

namespace Wt {

class WPainterPath;

/// A 2D affine transform, the 3x3 matrix
///
///     | m11 m12 0 |
///     | m21 m22 0 |
///     | dx  dy  1 |
///
/// applied to row vectors: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy (the order of SVG's
/// matrix(a, b, c, d, e, f) and of a canvas's setTransform()). Angles are in degrees; with
/// the y axis pointing down, a positive rotation turns clockwise on the screen.
class WTransform {
 public:
  /// Creates the identity transform.
  WTransform() = default;
  /// Creates the transform with the given matrix elements.
  WTransform(double m11, double m12, double m21, double m22, double dx, double dy);

  /// Whether this is the identity.
  bool isIdentity() const;

  /// Returns the element m11.
  double m11() const { return m_[0]; }
  /// Returns the element m12.
  double m12() const { return m_[1]; }
  /// Returns the element m13 (always 0).
  double m13() const { return 0; }
  /// Returns the element m21.
  double m21() const { return m_[2]; }
  /// Returns the element m22.
  double m22() const { return m_[3]; }
  /// Returns the element m23 (always 0).
  double m23() const { return 0; }
  /// Returns the element m31 (dx()).
  double m31() const { return m_[4]; }
  /// Returns the element m32 (dy()).
  double m32() const { return m_[5]; }
  /// Returns the element m33 (always 1).
  double m33() const { return 1; }
  /// Returns the horizontal translation.
  double dx() const { return m_[4]; }
  /// Returns the vertical translation.
  double dy() const { return m_[5]; }

  /// Sets the matrix elements.
  void setMatrix(double m11, double m12, double m21, double m22, double dx, double dy);
  /// Restores the identity.
  void reset();

  /// Applies the transform to a point.
  WPointF map(const WPointF& point) const;
  /// Applies the transform to (x, y), writing the result to (*tx, *ty).
  void map(double x, double y, double* tx, double* ty) const;
  /// Returns the bounding box of the transformed rectangle.
  WRectF map(const WRectF& rect) const;
  /// Applies the transform to both end points.
  WLineF map(const WLineF& line) const;
  /// Applies the transform to every point of a path (arcs become cubic curves unless the
  /// transform is a translation).
  WPainterPath map(const WPainterPath& path) const;

  /// Rotates by angle degrees (before the current transform).
  WTransform& rotate(double angle);
  /// Rotates by angle radians (before the current transform).
  WTransform& rotateRadians(double angle);
  /// Scales by sx and sy (before the current transform).
  WTransform& scale(double sx, double sy);
  /// Shears by sh horizontally and sv vertically (before the current transform).
  WTransform& shear(double sh, double sv);
  /// Translates by (dx, dy) (before the current transform).
  WTransform& translate(double dx, double dy);
  /// Translates by a point's coordinates (before the current transform).
  WTransform& translate(const WPointF& offset);

  /// Returns the determinant of the matrix.
  double determinant() const;
  /// Returns the adjoint (adjugate) of the matrix.
  WTransform adjoint() const;
  /// Returns the inverse, or the identity when the transform cannot be inverted.
  WTransform inverted() const;

  /// Returns the composition: this transform first, then other.
  WTransform operator*(const WTransform& other) const;
  /// Composes with other (this transform first, then other).
  WTransform& operator*=(const WTransform& other);

  /// Same matrix.
  bool operator==(const WTransform& other) const;
  /// Different matrix.
  bool operator!=(const WTransform& other) const { return !(*this == other); }

  /// Converts degrees to radians.
  static double degreesToRadians(double angle);

 private:
  double m_[6] = {1, 0, 0, 1, 0, 0};
};

}  // namespace Wt
