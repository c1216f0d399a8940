"""The Json submodule: the toolkit's JSON values and their conversions to and from Python."""

import enum
import json
import math

import pytest

from korvel import Json


class Colour(enum.IntEnum):
    RED = 1


# (Python value given, Python value that comes back)
ROUND_TRIPS = [
    (None, None),
    (True, True),
    (False, False),
    (0, 0.0),                             # every number comes back as a float
    (-(2**63), float(-(2**63))),
    (2**63 - 1, float(2**63 - 1)),
    (2**53 + 1, float(2**53)),            # beyond 2**53 an int loses precision
    (2.5, 2.5),
    (-0.0, -0.0),
    (Colour.RED, 1.0),                    # an int subclass through its integer value
    ("", ""),
    ("h\u00e9 \U0001F600 \"q\" \\ \n\t\x00 </script>", "h\u00e9 \U0001F600 \"q\" \\ \n\t\x00 </script>"),
    ((1, "a"), [1.0, "a"]),               # a tuple is an array
    ({"b": 1, "a": [True, None, 2.5, "x"]}, {"a": [True, None, 2.5, "x"], "b": 1.0}),
    ({"z": {"y": {"x": []}}, "": {}}, {"": {}, "z": {"y": {"x": []}}}),
]
ROUND_TRIP_IDS = ["none", "true", "false", "zero", "int64-min", "int64-max", "beyond-2**53",
                  "float", "negative-zero", "int-enum", "empty-str", "escapes-and-unicode",
                  "tuple", "nested-and-sorted", "deep-and-empty-keys"]


@pytest.mark.parametrize("given, back", ROUND_TRIPS, ids=ROUND_TRIP_IDS)
def test_round_trips_through_values_and_text(given, back):
    value = Json.from_python(given)
    assert Json.to_python(value) == back
    assert value.to_python() == back
    if isinstance(given, dict):
        # Through the text too, which Python's own json module reads the same way.
        text = Json.serialize(Json.Object(given))
        assert json.loads(text) == back
        assert Json.parse(text).to_dict() == back
        assert list(Json.parse(text).to_dict()) == sorted(back), "members come in key order"
        assert Json.parse(Json.serialize(Json.Object(given), 0)).to_dict() == back


@pytest.mark.parametrize("given, type_", [
    (None, "Null"), (True, "Bool"), (1, "Number"), (1.5, "Number"), ("s", "String"),
    ({}, "Object"), ([], "Array"), ((1, 2), "Array"),
], ids=["null", "bool", "int", "float", "str", "dict", "list", "tuple"])
def test_types(given, type_):
    assert Json.from_python(given).type == getattr(Json.Type, type_)
    assert Json.Value(given).type == getattr(Json.Type, type_)


def test_values_objects_and_arrays():
    assert Json.Value().type == Json.Type.Null and Json.Value().is_null
    assert Json.from_python(None).is_null and Json.Value(None).is_null
    o = Json.parse('{"x": 1, "y": 2}')
    assert len(o) == 2 and o.contains("x") and not o.contains("z") and not o.empty
    assert Json.Object().empty and len(Json.Array()) == 0
    assert Json.Array([1, "a", None]).to_list() == [1.0, "a", None]
    assert Json.parse_value("[1]").to_python() == [1.0]
    assert Json.parse_value('"x"').to_python() == "x"
    assert Json.serialize_array(Json.Array([1, [2]]), 0) == "[1,[2]]"


@pytest.mark.parametrize("call, error, message", [
    (lambda: Json.from_python(2**63), RuntimeError, "std::bad_cast"),
    (lambda: Json.from_python(-(2**63) - 1), RuntimeError, "std::bad_cast"),
    (lambda: Json.from_python({1: 2}), RuntimeError, "std::bad_cast"),
    (lambda: Json.Object({"a": {None: 1}}), RuntimeError, "std::bad_cast"),
    (lambda: Json.from_python("\ud800"), RuntimeError, "std::bad_cast"),
    (lambda: Json.from_python(set()), RuntimeError, "don't know how to convert"),
    (lambda: Json.from_python([b"x"]), RuntimeError, "supported types are None, bool, int"),
    (lambda: Json.Array((1, 2)), TypeError, None),
    (lambda: Json.Object([("a", 1)]), TypeError, None),
    (lambda: Json.parse(b"{}"), TypeError, None),
    (lambda: Json.parse("[1]"), RuntimeError, "not a JSON object"),
    (lambda: Json.parse("{"), RuntimeError, "Json::parse"),
    (lambda: Json.parse('{"a": 1,}'), RuntimeError, "Json::parse"),
    (lambda: Json.parse_value("NaN"), RuntimeError, "Json::parse"),
    (lambda: Json.parse_value(""), RuntimeError, "Json::parse"),
    (lambda: Json.parse_value("[" * 600 + "]" * 600), RuntimeError, "Json::parse"),
], ids=["int-too-large", "int-too-small", "int-key", "nested-none-key", "lone-surrogate",
        "set", "bytes-in-list", "tuple-to-array", "list-to-object", "bytes-to-parse",
        "array-is-no-object", "unfinished", "trailing-comma", "nan-literal", "empty",
        "too-deep"])
def test_errors(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_a_value_that_contains_itself_is_refused():
    looped = []
    looped.append(looped)
    mapping = {}
    mapping["me"] = [mapping]
    for value in (looped, mapping):
        with pytest.raises(RuntimeError, match="contains itself"):
            Json.from_python(value)
    shared = [1]
    assert Json.from_python([shared, shared]).to_python() == [[1.0], [1.0]], \
        "the same list twice is no loop"


def test_nesting_is_bounded():
    deep = []
    for _ in range(600):
        deep = [deep]
    with pytest.raises(RuntimeError, match="deeper than 512"):
        Json.from_python(deep)
    fine = []
    for _ in range(400):
        fine = [fine]
    assert Json.from_python(fine).type == Json.Type.Array


def test_numbers_json_cannot_hold_are_written_as_null():
    text = Json.serialize(Json.Object({"nan": math.nan, "inf": math.inf, "ninf": -math.inf,
                                       "n": 1e300}), 0)
    assert json.loads(text) == {"inf": None, "n": 1e300, "nan": None, "ninf": None}


def test_text_that_is_not_utf8_never_reaches_python_as_garbage():
    # A str from Python is always valid; the parser validates what it reads.
    assert Json.parse_value('"\\ud83d\\ude00"').to_python() == "\U0001F600"
    with pytest.raises((RuntimeError, UnicodeDecodeError)):
        Json.parse_value('"\\ud800"').to_python()


# Documents parse_value() reads straight into Python objects; the toolkit's tree (Json.parse of
# the same document as a member) must give the same Python value, member order included.
DOCUMENTS = [
    "null", "true", "false", '""', "0", "-0", "-5", "256", "257", "1.5",
    "18446744073709551615", "-9223372036854775808", "9223372036854775808", "1e400",
    '"h\\u00e9 \\ud83d\\ude00 \\"q\\" \\\\ \\n\\t\\u0000 </script>"', '"caf\u00e9 \U0001F600"',
    "[]", "{}", "[[], {}, [[]]]", "[1, 1, 2.5, -3, null, true, \"x\"]",
    '{"b": 1, "a": 2, "b": 3}',                                  # a name twice keeps its last
    '{"\u00e9": 1, "z": 2, "Z": 3, "": 4, "\U0001F600": 5, "a\\u0000": 6, "a": 7}',
    '[{"id": 1, "tags": ["a", "b"]}, {"tags": [], "id": 2}, {"id": 3, "id": 4}]',
    " \t\n[ 1 ,\r\n 2 ] ",
]


@pytest.mark.parametrize("text", DOCUMENTS)
def test_parse_value_gives_what_the_toolkits_values_give(text):
    direct = Json.parse_value(text)
    tree = Json.parse('{"v": ' + text + "}").to_dict()["v"]
    assert direct.type == Json.from_python(tree).type
    assert direct.is_null == (tree is None)
    first = direct.to_python()
    assert first == tree
    assert json.dumps(first) == json.dumps(tree), "the same member order and number types"
    # Every conversion gives objects of its own: changing one leaves the next untouched.
    if isinstance(first, (dict, list)):
        first.clear()
        again = Json.to_python(direct)
        assert again == tree and again is not first
        assert direct.to_python() == tree


@pytest.mark.parametrize("text", [
    "0.1", "1e23", "8.98846567431158e307", "2.2250738585072011e-308", "4.9e-324", "5e-325",
    "123456789012345678901234567890", "0.30000000000000004", "-1.7976931348623157e308",
    "1.00000000000000011102230246251565404236316680908203125",
])
def test_parse_value_numbers_are_exact(text):
    assert Json.parse_value(text).to_python() == float(text)
    assert Json.parse_value("[" + text + "]").to_python() == [float(text)]


@pytest.mark.parametrize("text", [
    "[1,]", "[01]", "[1.]", "[.1]", "[-]", "[1e]", "[+1]", "[0x1]", "{\"a\" 1}", "{'a': 1}",
    "{\"a\": 1,}", "[\"\\x\"]", "[\"a\tb\"]", "\"\\ud800\"", "\"\\udc00\\ud800\"", "[1] x",
    "tru", "[Infinity]", "[1 2]", "{\"a\"}", "// c\n[]", "[1]\x00", "[" * 513 + "]" * 513,
])
def test_parse_value_refuses_what_parse_refuses(text):
    with pytest.raises(RuntimeError, match="Json::parse") as direct:
        Json.parse_value(text)
    with pytest.raises(RuntimeError, match="Json::parse") as tree:
        Json.parse(text)  # through the toolkit's values
    assert str(direct.value) == str(tree.value), "the same reason"


def test_parse_value_and_its_conversions_keep_no_objects():
    import gc
    import tracemalloc
    # Distinct names too, each a str of its own in every conversion.
    text = json.dumps([{"id": i, f"name{i}": f"n\u00e9{i}", "list": [1, 2.5, i]}
                       for i in range(300)])

    def rounds(n):
        for _ in range(n):
            value = Json.parse_value(text)
            value.to_python()
            value.to_python()
            Json.parse_value("[" + text + "]").type
            with pytest.raises(RuntimeError):
                Json.parse_value(text[:-1] + ",")
        gc.collect()

    rounds(20)
    tracemalloc.start()
    try:
        rounds(20)
        before = tracemalloc.get_traced_memory()[0]
        rounds(100)
        grown = tracemalloc.get_traced_memory()[0] - before
    finally:
        tracemalloc.stop()
    assert grown < 100_000, f"{grown} bytes more after 100 rounds"
