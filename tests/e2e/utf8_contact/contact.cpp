// Linked into the program in place of the build setting's address.
#include "contact.h"

#include "utf8_contact.h"

const char kContactAddress[] = QUINTAR_UTF8_CONTACT;
