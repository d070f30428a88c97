/* Marks the module's external interface. The project builds everything else with hidden
 * visibility, so a name without this mark never reaches the shared object's symbol table. In a
 * program that calls the module, the mark says only that the name lives in another object. */
#ifndef ICV_EXPORT_H
#define ICV_EXPORT_H

#define ICV_EXPORT __attribute__((visibility("default")))

#endif /* ICV_EXPORT_H */
