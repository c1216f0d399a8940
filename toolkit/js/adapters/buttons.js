// Texts and links that act as buttons: icon buttons (close and collapse icons) and the links
// of menu items.
const { defineAdapter, listen, guard, wired } = kit;

// A small text that acts as a button (a close icon, a collapse button): Enter and Space
// click it, as they would a button.
defineAdapter('icon-button', {
  adopt: function (element) {
    if (wired.has(element)) return;
    wired.add(element);
    listen.call(element, 'keydown', guard('icon button', function (event) {
      if (event.key !== 'Enter' && event.key !== ' ') return;
      event.preventDefault();
      element.click();
    }));
  },
});

// A menu item's link that goes nowhere (href="#"): the server handles the click, and the
// browser neither scrolls to the top nor adds a history entry.
defineAdapter('menu-link', {
  adopt: function (element) {
    if (wired.has(element)) return;
    wired.add(element);
    listen.call(element, 'click', guard('menu link', function (event) {
      if (element.getAttribute('href') === '#') event.preventDefault();
    }));
  },
});
