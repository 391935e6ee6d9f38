#pragma once
// How a record works on the model: every record built on CNodeData keeps one
// as its first own field.

enum QXRecordMode : int {
  QX_RECORD_EDIT = 0,            // load from the given element, store into it
  QX_RECORD_CREATE = 1,          // start from defaults, store a new element under the parent
  QX_RECORD_DEFAULT_FEATURE = 2  // edit the document's default feature of a type
};
