#include "route_picture.hpp"

#include <gtest/gtest.h>

TEST(RoutePicture, Placeholder) {}
