"""A catalogue of 100,000 made-up stars as a table model written in Python: each cell is
worked out from its row when a view (or a proxy sorting it) asks for it, so a session's
model holds no rows and costs nothing to make."""

from korvel import ItemDataRole, Orientation, WAbstractItemModel, WModelIndex

STAR_NAMES = ["Altair", "Betelgeuse", "Capella", "Deneb", "Electra", "Fomalhaut", "Gacrux",
              "Hadar", "Izar", "Jabbah", "Kochab", "Lesath", "Mizar", "Nunki", "Okab",
              "Polaris", "Rigel", "Sirius", "Thuban", "Vega"]
SIZE = 100_000
COLUMNS = ("Star", "Distance (ly)", "Magnitude")

# The role a proxy sorts by: the names, and the numbers as whole tenths and hundredths, which
# sort as integers rather than as the text shown.
SORT_ROLE = ItemDataRole.User


def star_name(row):
    """Row 0 is "Altair 0001", row 19 "Vega 0001", row 20 "Altair 0002", and so on: the
    number is written to a fixed width, so that the names sort as text."""
    return f"{STAR_NAMES[row % len(STAR_NAMES)]} {row // len(STAR_NAMES) + 1:04d}"


def tenths_of_light_years(row):
    """The star's distance, from 0.0 to 999.9 light years, in tenths."""
    return row * 7919 % 10000


def hundredths_of_magnitude(row):
    """The star's magnitude, from 0.00 to 14.99, in hundredths."""
    return row * 104729 % 1500


class Catalogue(WAbstractItemModel):
    """The stars: a name, a distance and a magnitude per row, in a flat table (its cells
    have no children)."""

    def row_count(self, parent=WModelIndex()):
        return 0 if parent.is_valid else SIZE

    def column_count(self, parent=WModelIndex()):
        return 0 if parent.is_valid else len(COLUMNS)

    def index(self, row, column, parent=WModelIndex()):
        if parent.is_valid or not (0 <= row < SIZE and 0 <= column < len(COLUMNS)):
            return WModelIndex()
        return self.create_index(row, column, 0)

    def parent_of(self, index):
        return WModelIndex()

    def data(self, index, role: int | ItemDataRole = ItemDataRole.Display):
        # The view asks by number; a Python caller may name the role as an ItemDataRole.
        if isinstance(role, ItemDataRole):
            role = role.value
        row, column = index.row, index.column
        if role not in (ItemDataRole.Display, SORT_ROLE):
            return None
        if column == 0:
            return star_name(row)
        if column == 1:
            tenths = tenths_of_light_years(row)
            return tenths if role == SORT_ROLE else f"{tenths / 10:.1f}"
        hundredths = hundredths_of_magnitude(row)
        return hundredths if role == SORT_ROLE else f"{hundredths / 100:.2f}"

    def header_data(self, section, orientation=Orientation.Horizontal,
                    role=ItemDataRole.Display):
        if orientation == Orientation.Horizontal and role == ItemDataRole.Display:
            return COLUMNS[section]
        return None
