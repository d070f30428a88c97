// Marks the module's external interface. Everything else in the project is built with hidden
// visibility, so a name without this macro never reaches the shared object's symbol table.
#pragma once

#define ICV_EXPORT __attribute__((visibility("default")))
