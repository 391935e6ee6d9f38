#pragma once
/*
 * Kc_Handle: an engine object's reference to its process-model element.
 *
 * Element ids come from the host adapter's element map, from 1; 0 means no
 * element (records the engine makes itself). A negative id names the same
 * element as its absolute value: the second side face of a tab or slot, or
 * the lower-segment record of a composite Surface Profile. The document id
 * is 1 in this system and is never compared.
 */

struct Kc_Handle {
  int document_id;  // adapter's document id when the handle was made
  int element_id;   // key of the element map; 0 none; < 0 see above
};
