#pragma once
// The smallest area a plug-in generates into, and what the user is told about a smaller one (the
// program says the same of a smaller canvas).

constexpr int kMinHostAreaSide = 32;
constexpr const char* kHostAreaTooSmallCaption = "Image area too small";
constexpr const char* kHostAreaTooSmallText =
    "Tessaran can only generate image areas with a size of at least 32x32 pixels.\n \n"
    "If you're generating into a selection area and the image is larger than this minimum size, \n"
    "please increase the size of the selection area and run Tessaran again.\n"
    "Otherwise if the entire image is smaller, please generate at this minimum size \n"
    "or larger and then scale-down the result image.";
