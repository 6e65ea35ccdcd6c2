#pragma once
// Numbered off-screen pixel images ("surfaces"), one of which can be turned into a mask.
#include "gui/platform/DrawSurface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class c_Surface {
public:
    // Creates surface number Count() of the given size, loaded from the bitmap file (relative
    // to the launcher's folder) when a name is given. Nothing when it could not be created;
    // the number is taken all the same. A bitmap that cannot be loaded throws PlatformError.
    DrawSurface* CreateSurface(const DrawSurface* ScreenHdc, int Width, int Height,
                               const std::string& BitMapFileName = {});
    // Makes the bitmap file the surface's image; the recorded size stays.
    void LoadBmpToSurface(int SurfaceNumber, const std::string& FileN);
    // Every pixel equal to TransColor becomes BackColor, every other one ForeColor.
    void CreateMask(int SurfaceNumber, int TransColor, int ForeColor, int BackColor);
    void FreeSurfaces();

    int16_t Count() const { return static_cast<int16_t>(surfaces_.size()); }
    int Width(int n) const;
    int Height(int n) const;
    // The surface's drawing handle; nothing for a number without a surface.
    DrawSurface* HDC(int n) const;

private:
    struct Entry {
        std::unique_ptr<DrawSurface> surface;
        int width = 0;
        int height = 0;
        std::string fileName;
    };
    const Entry* At(int n) const;

    std::vector<Entry> surfaces_;
};

// Recolours an image as CreateMask does.
void RecolorToMask(QImage& image, int TransColor, int ForeColor, int BackColor);
