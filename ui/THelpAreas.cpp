/*
 * Defines, as one constant array that needs no window code, the explanation of every area of the
 * editor. Each entry names a control identifier or a range of them, the text for it, and two small
 * codes that THelpOverlay::AnchorPoint and THelpOverlay::TextOrigin turn into where the text box
 * goes. THelpPage::Html walks the array in order and writes one section per entry, so the order
 * here is also the order of the help page. THelpOverlay::AreaAt returns the first area that
 * contains the point, so where rectangles overlap and the areas keep this order, the earlier entry
 * wins.
 */
#include "ui/THelpAreas.h"

#include "ui/TPanelIds.h"

namespace {

using Ids = TPanelIds;

// THelpPage::Html splits each text at its first '\n'. The part before it becomes the heading, the
// blank line is dropped, and the remaining newlines become spaces. A line break inside a body
// therefore only shapes the quick help box, where DrawLabel keeps it. The two trailing numbers are
// the anchor and placement codes. For the canvas, 4, 4 hangs the box near the rectangle's centre.
// With 3, 1 the anchor lies 3 pixels right of and below the bottom-right corner, and the box,
// inflated by 12 when painted, has its top-right corner on that anchor.
const THelpArea kAreas[] = {
    {Ids::kCanvas, -1,
     "Canvas\n\n"
     "The canvas shows the image you generate. Click \"Generate\" to fill the whole canvas with new\n"
     "texture made from the seed images, or drag a rectangle first to generate only inside it.\n"
     "Every generation is different: generate again until you like the result, and step back with\n"
     "Undo and Redo.\n"
     "A typical session: add a seed, check its straightening and pattern, set its scale, generate.\n"
     "With tiling on, the result repeats seamlessly; the grey frame marks the main tile. Drag with\n"
     "the right mouse button (or with Shift held) to move the tiles and look at the seams.\n"
     "Ctrl + mouse wheel zooms about the pointer, up to 800 percent; drag with the middle button\n"
     "(or hold Space and drag) to move the view. Esc removes the rectangle.\n"
     "Keys: Ctrl+G generate, Ctrl+Z undo, Ctrl+Y or Ctrl+Shift+Z redo, Ctrl+A add a seed,\n"
     "Ctrl+V add a seed from the clipboard, Ctrl+Plus and Ctrl+Minus zoom, Ctrl+1 zoom 1:1,\n"
     "Ctrl+F zoom to fit, Ctrl+L full screen, F1 help, Shift+F1 quick help.",
     4, 4},
    {Ids::kZoomIn, Ids::kZoomOut, "Zoom-in and Zoom-out\n\nMakes the canvas view larger (up to 800 percent, each pixel a sharp block)\nor smaller (down to half the fit size).", 3, 1},
    {Ids::kZoomOne, -1, "Zoom 1:1\n\nShows the canvas at 100 percent: one image pixel on one screen pixel.", 3, 1},
    {Ids::kZoomFit, -1, "Zoom Fit\n\nFits the whole canvas into the canvas area.", 3, 1},
    {Ids::kFullScreen, -1,
     "Fullscreen\n\nShows the canvas over the whole screen, repeated as tiles, so that seams show.\n"
     "Any key or click returns.",
     3, 1},
    {Ids::kAdd, -1,
     "Add Seed Image\n\n"
     "Adds a seed image: a photograph of the surface you want more of. BMP, GIF, JPEG, PNG, Targa\n"
     "and TIFF files can be read, and a picture on the clipboard can be pasted. You can also drop\n"
     "image files on the editor, or look for seed images online from this button's menu.\n"
     "Several seeds of the same surface give more variety.\n"
     "A good seed is evenly lit, taken straight on, and shows the texture many times over.",
     3, 1},
    {Ids::kDel, -1, "Delete Seed Image\n\nRemoves the selected seed from the list. The file itself stays where it is.", 3,
     1},
    {Ids::kSeedList, -1,
     "Seed List\n\n"
     "The seed images loaded now; click one to select it. Add and Del add and remove seeds.\n"
     "Every seed in the list is used when generating; several seeds of the same surface give more\n"
     "variety. A good seed is evenly lit, taken straight on, and shows the texture many times over.",
     0, 1},
    {Ids::kSeedEdit, -1,
     "Seed Edit\n\n"
     "The selected seed. Drag over parts that must not appear in the result (they turn black);\n"
     "click a black part to use it again. The Expand button shows the seed larger.\n"
     "Disabling too much leaves little to choose from, and the results repeat more.",
     0, 1},
    {Ids::kLight, Ids::kEqualizeLabel,
     "Equalize Seed: Light and Color\n\n"
     "Evens out the brightness (Light) and the colour (Color) across the seed, so that a shadow or a\n"
     "tint on one side does not repeat all over the result. Light is on for new seeds.\n"
     "Click the label to turn both off.",
     0, 1},
    {Ids::kStraightenEdit, Ids::kStraightenLabel,
     "Straighten Seed\n\n"
     "Corrects a seed photographed at an angle or in perspective: move the four corners so that the\n"
     "rows and columns of the texture become straight. Moving the corners inwards also crops.",
     0, 1},
    {Ids::kPatternEdit, Ids::kPatternLabel,
     "Seed Pattern\n\n"
     "Opens the pattern grid window, which shows the repeating cell of the seed (one brick, one tile).\n"
     "The pattern is detected when the seed is added; when the button turns orange, please check\n"
     "the detected pattern, choose it by hand, or say that the image has none.",
     0, 1},
    {Ids::kScaleLabel, -1,
     "Seed Scale\n\n"
     "The size of the texture in the result. For tiling the scale matters: the pattern must fit the\n"
     "canvas a whole number of times, which is why the scale can snap to the pattern.\n"
     "Click the label to return both scales to 100%.",
     2, 3},
    {Ids::kWidthSlider, Ids::kHeightPercent,
     "Seed Scale Width and Height\n\n"
     "Scale the seed from 40% to 240% of its reference size, width and height apart or together\n"
     "with the lock. Click \"Width:\" or \"Height:\" (or the percentage) to return to 100%.\n"
     "With snapping on, the scale moves to the nearest value at which the pattern fits the canvas.",
     2, 3},
    {Ids::kScaleLock, -1,
     "Seed Scale Lock\n\nKeeps the width and height scales equal, or as near as snapping allows.", 1, 3},
    {Ids::kSnap, Ids::kPatternInfo,
     "Snap to Seed Pattern\n\n"
     "Snaps the scales so that a whole number of pattern cells fits across the canvas, and pattern\n"
     "elements meet cleanly at the canvas edges when tiling. Greyed out while the pattern is unknown.",
     2, 3},
    {Ids::kSymmetryLabel, Ids::kFlipBoth,
     "Extra Seed Symmetry\n\n"
     "Lets the generator also use the seed mirrored left to right (Horizontal), top to bottom\n"
     "(Vertical) or turned half way round (Both). This gives more variety, but the mirrored copies\n"
     "may show as visible symmetry. Click the label to turn all three off.",
     2, 3},
    {Ids::kLogo, -1, "Tessaran\n\nAbout Tessaran: where to learn more and find updates.", 1, 3},
    {Ids::kHelpLink, -1,
     "Quick Help\n\n"
     "This mode: move the mouse over the editor to learn about each area. Click or press a key to\n"
     "leave. F1 opens the full help.",
     1, 3},
    {Ids::kAboutLink, -1, "About Tessaran\n\nShows the version and the credits.", 1, 3},
    {Ids::kTiling, Ids::kTilingLabel,
     "Tiling\n\n"
     "Whether the next generated image repeats seamlessly left to right, top to bottom, both or not\n"
     "at all. Drag the canvas with the right mouse button to look at the seams.",
     0, 2},
    {Ids::kUndo, Ids::kRedo, "Undo and Redo\n\nStep back and forth through the recently generated images.", 0, 2},
    {Ids::kGenerate, -1,
     "Generate\n\n"
     "Generates new texture into the canvas (or the selected rectangle). While it runs the button\n"
     "reads \"Abort\". Hold Shift to generate from the selected seed only.\n"
     "Generate again for a different result.",
     0, 2},
    {Ids::kRightSideToggle, -1, "< Expand | Collapse >\n\nMakes the seed column wider or narrower.", 1, 3},
    {Ids::kDone, -1, "Done\n\nCloses the editor and hands the generated image back.", 1, 3},
    {Ids::kCancel, -1, "Cancel\n\nForgets the generated images and leaves the picture as it was.", 1, 3},
};

}  // namespace

// Returns the address of the first entry of a static array that lives for the whole run, so
// callers may keep the pointer. The array has no end marker, so it must always be read together
// with Count.
const THelpArea* THelpAreas::Table() { return kAreas; }
// The count comes from the array's size at compile time, so adding or removing an entry needs no
// other change; with the 26 entries above it returns 26.
size_t THelpAreas::Count() { return sizeof(kAreas) / sizeof(kAreas[0]); }
