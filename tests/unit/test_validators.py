"""Validators: each one's accept/reject rules and messages, results, and how form widgets
and stacked validators hold them."""

import gc
import sys
import threading

import pytest

from korvel import (ValidationResult, ValidationState, WDoubleValidator, WEmailValidator,
                    WIntValidator, WLengthValidator, WLineEdit, WRegExpValidator,
                    WStackedValidator, WValidator)

V, I, E = ValidationState.Valid, ValidationState.Invalid, ValidationState.InvalidEmpty

RANGE_1_10 = "The number must be in the range 1 to 10"
INT_CASES = [
    (WIntValidator(), "", V, ""),
    (WIntValidator(), "-2147483648", V, ""),
    (WIntValidator(), "2147483648", I, "Must be an integer number"),
    (WIntValidator(), "+7", V, ""),
    (WIntValidator(), "+-7", I, "Must be an integer number"),
    (WIntValidator(), "1.0", I, "Must be an integer number"),
    (WIntValidator(), " 7", I, "Must be an integer number"),
    (WIntValidator(), "7 ", I, "Must be an integer number"),
    (WIntValidator(1, 10), "11", I, RANGE_1_10),
    (WIntValidator(1, 10), "0", I, RANGE_1_10),
    (WIntValidator(1, 10), "10", V, ""),
]


def int_validator(**settings):
    v = WIntValidator()
    for name, value in settings.items():
        setattr(v, name, value)
    return v


INT_CASES += [
    (int_validator(bottom=5), "4", I, "The number must be larger than 5"),
    (int_validator(top=5), "6", I, "The number must be smaller than 5"),
    (int_validator(ignore_trailing_spaces=True), "7  ", V, ""),
    (int_validator(mandatory=True), "", E, "This field cannot be empty"),
    (int_validator(mandatory=True, invalid_blank_text="Say something"), "", E, "Say something"),
    (int_validator(bottom=1, top=9, invalid_too_small_text="below {1} (max {2})"), "0", I,
     "below 1 (max 9)"),
]

DOUBLE_CASES = [
    (WDoubleValidator(), "1.5", V, ""),
    (WDoubleValidator(), "-.5e3", V, ""),
    (WDoubleValidator(), "+5.", V, ""),
    (WDoubleValidator(), "nan", I, "Must be a number"),
    (WDoubleValidator(), "inf", I, "Must be a number"),
    (WDoubleValidator(), "1e999", I, "Must be a number"),
    (WDoubleValidator(), "0x10", I, "Must be a number"),
    (WDoubleValidator(), "1,5", I, "Must be a number"),
    (WDoubleValidator(0, 1), "1.5", I, "The number must be in the range 0 to 1"),
    (WDoubleValidator(0, 1), "1", V, ""),
]

LENGTH_CASES = [
    (WLengthValidator(2, 3), "a", I, "The input must have a length between 2 and 3 characters"),
    (WLengthValidator(2, 3), "\U0001F600\U0001F600\U0001F600", V, ""),  # code points, not bytes
    (WLengthValidator(2, 3), "abcd", I, "The input must have a length between 2 and 3 characters"),
    (WLengthValidator(), "x" * 100_000, V, ""),
]


def length_validator(**settings):
    v = WLengthValidator()
    for name, value in settings.items():
        setattr(v, name, value)
    return v


LENGTH_CASES += [
    (length_validator(minimum_length=3), "ab", I, "The input must be at least 3 characters"),
    (length_validator(maximum_length=1), "ab", I, "The input must be no more than 1 characters"),
]

REGEXP_CASES = [
    (WRegExpValidator(), "anything", V, ""),
    (WRegExpValidator("[a-z]+"), "abc", V, ""),
    (WRegExpValidator("[a-z]+"), "abc1", I, "Invalid input"),  # the whole input must match
    (WRegExpValidator("b"), "abc", I, "Invalid input"),
    (WRegExpValidator("(a|b)*"), "ab" * 2048, V, ""),
    (WRegExpValidator("(a|b)*"), "ab" * 500_000, I, "Invalid input"),  # beyond the cap
]

EMAIL_LIST = "Must be a comma-separated list of email addresses"


def email_validator(**settings):
    v = WEmailValidator()
    for name, value in settings.items():
        setattr(v, name, value)
    return v


EMAIL_CASES = [
    (WEmailValidator(), "someone@example.com", V, ""),
    (WEmailValidator(), "a.b+c@x-y.example", V, ""),
    (WEmailValidator(), "no-at-sign", I, "Must be a valid email address"),
    (WEmailValidator(), "a@-bad.com", I, "Must be a valid email address"),
    (WEmailValidator(), "a@b..com", I, "Must be a valid email address"),
    (WEmailValidator(), "a b@c.com", I, "Must be a valid email address"),
    (WEmailValidator(), "a@b.com,c@d.com", I, "Must be a valid email address"),
    (email_validator(multiple=True), "a@b.com, c@d.com", V, ""),
    (email_validator(multiple=True), "a@b.com,", I, EMAIL_LIST),
    (email_validator(pattern=".*@example\\.com"), "a@example.org", I,
     "Must be an email address that matches the pattern '.*@example\\.com'"),
    (email_validator(pattern=".*@example\\.com"), "a@example.com", V, ""),
]


def stacked(*validators, **settings):
    s = WStackedValidator()
    for v in validators:
        s.add_validator(v)
    for name, value in settings.items():
        setattr(s, name, value)
    return s


STACKED_CASES = [
    (stacked(), "x", V, ""),
    (stacked(WLengthValidator(1, 2), WIntValidator(0, 50)), "123", I,
     "The input must have a length between 1 and 2 characters"),  # the first that fails
    (stacked(WLengthValidator(1, 2), WIntValidator(0, 50)), "77", I,
     "The number must be in the range 0 to 50"),
    (stacked(WLengthValidator(1, 2), WIntValidator(0, 50)), "7", V, ""),
    (stacked(int_validator(mandatory=True)), "", E, "This field cannot be empty"),
]

ALL = [("int", c) for c in INT_CASES] + [("double", c) for c in DOUBLE_CASES] + \
      [("length", c) for c in LENGTH_CASES] + [("regexp", c) for c in REGEXP_CASES] + \
      [("email", c) for c in EMAIL_CASES] + [("stacked", c) for c in STACKED_CASES]


@pytest.mark.parametrize("kind, case", ALL, ids=[f"{k}-{c[1][:24]!r}" for k, c in ALL])
def test_rules_and_messages(kind, case):
    validator, text, state, message = case
    result = validator.validate(text)
    assert (result.state, result.message) == (state, message)


@pytest.mark.parametrize("result, text", [
    (ValidationResult(), "ValidationResult(state=Invalid)"),
    (ValidationResult(ValidationState.Valid), "ValidationResult(state=Valid)"),
    (ValidationResult(ValidationState.Valid, ""), "ValidationResult(state=Valid)"),
    (ValidationResult(2), "ValidationResult(state=Valid)"),
    (ValidationResult(I, "Too short"), "ValidationResult(state=Invalid, message=Too short)"),
])
def test_result_repr(result, text):
    assert repr(result) == text


@pytest.mark.parametrize("make", [
    lambda: ValidationResult(7), lambda: WIntValidator(1, 2**40), lambda: WValidator(),
    lambda: WIntValidator("1", 2), lambda: WLengthValidator(1.5, 2),
    lambda: WLineEdit().set_validator(None),
], ids=["bad state", "int range", "abstract base", "str for int", "float for int", "None"])
def test_bad_arguments_are_type_errors(make):
    with pytest.raises(TypeError):
        make()


def test_bounds_and_patterns_are_settable():
    v = WIntValidator(1, 10)
    v.set_range(0, 100)
    assert (v.bottom, v.top) == (0, 100)
    r = WRegExpValidator("[0-9]+")
    with pytest.raises(RuntimeError, match="invalid regular expression"):
        r.pattern = "("
    assert r.pattern == "[0-9]+" and r.validate("12").state == V  # the old one stays


def test_a_stack_holds_each_validator_once_and_never_itself():
    s, a, b = WStackedValidator(), WLengthValidator(1, 2), WIntValidator()
    s.add_validator(a)
    s.add_validator(a)
    s.insert_validator(99, b)  # past the end: appended
    assert s.size == 2
    s.remove_validator(a)  # found by the object, not by the Python wrapper
    assert s.size == 1
    outer = stacked(s)
    for loop in (s, outer):
        with pytest.raises(RuntimeError, match="cannot contain itself"):
            s.add_validator(loop)
    with pytest.raises(IndexError):
        s.insert_validator(-1, a)
    s.clear()
    assert s.size == 0


def test_a_widget_keeps_its_validator_alive():
    edit = WLineEdit()
    assert edit.validator is None
    v = WLengthValidator(1, 3)
    alone = sys.getrefcount(v)
    edit.set_validator(v)
    assert edit.validator is v
    assert sys.getrefcount(v) == alone + 1  # the widget's shared pointer holds one
    edit.set_validator(WIntValidator())
    assert sys.getrefcount(v) == alone
    edit.set_validator(v)
    del v
    gc.collect()
    assert edit.validator.maximum_length == 3


def test_one_validator_for_several_widgets():
    v = WIntValidator(0, 9)
    edits = [WLineEdit(), WLineEdit()]
    for e in edits:
        e.set_validator(v)
    v.top = 5  # tells both widgets; neither is left with a dangling link after
    del edits
    gc.collect()
    v.top = 6


def test_python_subclass_cannot_override_validation():
    class Lenient(WIntValidator):
        def validate(self, text):
            return ValidationResult(V)

    v = Lenient(0, 1)
    edit = WLineEdit("5")
    edit.set_validator(v)
    # The toolkit asks the C++ validator, not the Python method.
    assert WIntValidator.validate(v, "5").state == I


def on_small_stack(work):
    """Runs work() on a thread with a 256 KiB stack and returns its result."""
    out = {}

    def run():
        try:
            out["value"] = work()
        except BaseException as e:  # noqa: BLE001 - re-raised on the calling thread
            out["error"] = e

    previous = threading.stack_size(256 * 1024)
    try:
        thread = threading.Thread(target=run)
        thread.start()
    finally:
        threading.stack_size(previous)
    thread.join()
    if "error" in out:
        raise out["error"]
    return out["value"]


@pytest.mark.parametrize("pattern, text, state", [
    ("(a|b)*", "ab" * 2048, V),
    ("(a|b)*c", "ab" * 2048, I),
    (".*x.*", "a" * 2000 + "x" + "b" * 2000, V),
    ("(a|b)*", "ab" * 2048 + "a", I),  # over the 4096-byte limit
    ("a|ab", "ab", V),  # ECMAScript alternation still finds the whole match
    ("(a+)b\\1", "aabaa", V),  # a back reference: depth-first, on a thread of its own
    ("(a|b)*\\1", "ab" * 2047 + "aa", V),
    ("(a|b)*\\1", "ab" * 2048 + "aa", I),  # over the limit
])
def test_long_input_on_a_small_stack(pattern, text, state):
    # The depth-first matcher recursed once per character: this crashed the process.
    v = WRegExpValidator(pattern)
    assert on_small_stack(lambda: v.validate(text).state) == state


def test_long_email_pattern_input_on_a_small_stack():
    v = email_validator(pattern="(a|b)*@x\\.org")
    assert on_small_stack(lambda: v.validate("ab" * 2000 + "@x.org").state) == V
    assert on_small_stack(lambda: v.validate("ab" * 2000 + "c@x.org").state) == I
