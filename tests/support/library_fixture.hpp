#pragma once

// The package builders, with the store fixture the library tests run on.
#include "tests/support/library_packages.hpp"
#include "tests/support/store_fixture.hpp"
