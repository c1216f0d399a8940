#include "dom/DomElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Wt::dom::appendDifferences;
using Wt::dom::DomChange;
using Wt::dom::DomElement;
using Wt::dom::writeHtml;

namespace {

// An element with every field set, the ones few elements have among them (kind, script,
// properties, animation), and a child that has them too.
DomElement fullElement() {
  DomElement element("input");
  element.setId("w1");
  element.setAttribute("type", "text");
  element.setProperty("value", "typed");
  element.setKind("lineedit");
  element.setScript("this.focus();");
  element.addClass("a b");
  element.setStyle("color", "red");
  element.addListener("click", 3);
  element.setHidden(true, "fade");
  DomElement child("span");
  child.setId("w2");
  child.setKind("text");
  child.setText("inner");
  element.addChild(std::move(child));
  return element;
}

std::string html(const DomElement& element) {
  std::string out;
  writeHtml(element, out);
  return out;
}

}  // namespace

// A page's copy of an element is a copy: every field, the rare ones too, must come along,
// or the next comparison sends changes for what never changed.
TEST(DomElement, CopiesCarryEveryFieldAndStayApart) {
  const DomElement original = fullElement();
  DomElement assigned("div");
  assigned.setKind("other");  // replaced by the assignment, not merged
  assigned = original;
  DomElement copied(original);
  for (const DomElement* copy : {&assigned, &copied}) {
    std::vector<DomChange> changes;
    appendDifferences(original, *copy, changes);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(html(original), html(*copy));
    EXPECT_EQ("lineedit", copy->kind());
    EXPECT_EQ("this.focus();", copy->script());
    EXPECT_EQ("fade", copy->animation());
    ASSERT_NE(nullptr, copy->property("value"));
    EXPECT_EQ("typed", *copy->property("value"));
    EXPECT_EQ("text", copy->children().at(0).kind());
  }

  copied.setKind("changed");
  copied.setProperty("value", "other");
  EXPECT_EQ("lineedit", original.kind());
  EXPECT_EQ("typed", *original.property("value"));

  DomElement moved(std::move(copied));
  EXPECT_EQ("changed", moved.kind());
  EXPECT_EQ("other", *moved.property("value"));
}

TEST(DomElement, PlainElementsHaveNoneOfTheRareFields) {
  DomElement element("span");
  element.setHidden(false);
  EXPECT_EQ("", element.kind());
  EXPECT_EQ("", element.script());
  EXPECT_EQ("", element.animation());
  EXPECT_TRUE(element.properties().empty());
  EXPECT_EQ(nullptr, element.property("value"));
  element.setHidden(true, "slide");
  element.setHidden(false);  // a later call without an animation clears it
  EXPECT_EQ("", element.animation());
}
