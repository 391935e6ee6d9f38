#pragma once
// Type tags of the typed column tables (KC_TABLE_TAGS); 4, 6 and 7 are unused.
enum KC_TABLE_TAGS {
  KC_TAG_DOUBLE = 1,
  KC_TAG_STR = 2,
  KC_TAG_LONG = 3,
  KC_TAG_INT = 5,
  KC_TAG_PTR = 8
};
