// The contact address of a build for the tests: beyond ASCII, as a packager's may well be.
#pragma once

#define QUINTAR_UTF8_CONTACT "rückmeldung@bücher.example"
