// The maintainers' address that the closing lines give: a build setting, in UTF-8. The program's
// build takes it from QUINTAR_CONTACT (src/contact.cpp); a build that links an address of its
// own in its place uses that one.
#pragma once

extern const char kContactAddress[];
