/*
 * Holds the contact text from the build; the included extern declaration gives this const array
 * external linkage.
 */
#include "contact.h"

const char kContactAddress[] = QUINTAR_CONTACT;
