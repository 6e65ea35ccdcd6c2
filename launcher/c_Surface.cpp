/*
 * Keeps a growing list of off-screen images addressed by number, along with their recorded sizes.
 * A new entry takes the next number even when it gets no pixels, and lookups go through At, so a
 * bad number yields null or 0. Loaded and recoloured images are brought to 32-bit RGB, which lets
 * pixel loops read a scan line as QRgb values.
 */
#include "launcher/c_Surface.h"

#include "core/platform/DosPath.h"
#include "core/platform/PlatformError.h"
#include "launcher/LauncherFolder.h"

void RecolorToMask(QImage& image, int TransColor, int ForeColor, int BackColor) {
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    const QRgb trans = DrawSurface::ToRgb(TransColor);
    const QRgb fore = DrawSurface::ToRgb(ForeColor);
    const QRgb back = DrawSurface::ToRgb(BackColor);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The top byte of an RGB32 pixel carries no colour, so it is set before the comparison.
        for (int x = 0; x < image.width(); ++x)
            line[x] = (line[x] | 0xFF000000u) == trans ? back : fore;
    }
}

DrawSurface* c_Surface::CreateSurface(const DrawSurface*, int Width, int Height,
                                      const std::string& BitMapFileName) {
    Entry entry;
    entry.width = Width;
    entry.height = Height;
    entry.fileName = BitMapFileName;
    if (Width > 0 && Height > 0)
        entry.surface = std::make_unique<DrawSurface>(Width, Height, 0);
    // The entry is stored before the file is read, so a failed load still uses up the number. Each
    // image sits behind a unique_ptr, so pointers handed out earlier survive the vector's growth.
    surfaces_.push_back(std::move(entry));
    const int n = Count() - 1;
    if (surfaces_.back().surface && !BitMapFileName.empty())
        LoadBmpToSurface(n, BitMapFileName);
    return HDC(n);
}

void c_Surface::LoadBmpToSurface(int SurfaceNumber, const std::string& FileN) {
    DrawSurface* surface = HDC(SurfaceNumber);
    if (!surface)
        throw PlatformError(ErrNo::InvalidCall);
    QImage image;
    if (!image.load(NativePath(LauncherFile(FileN)), "BMP"))
        throw PlatformError(ErrNo::FileNotFound, "File not found: " + FileN);
    surface->Image() = image.convertToFormat(QImage::Format_RGB32);
}

void c_Surface::CreateMask(int SurfaceNumber, int TransColor, int ForeColor, int BackColor) {
    if (DrawSurface* surface = HDC(SurfaceNumber))
        RecolorToMask(surface->Image(), TransColor, ForeColor, BackColor);
}

// Destroys the images, so pointers from HDC become invalid, and numbering starts again at 0.
void c_Surface::FreeSurfaces() {
    surfaces_.clear();
}

const c_Surface::Entry* c_Surface::At(int n) const {
    if (n < 0 || n >= static_cast<int>(surfaces_.size()))
        return nullptr;
    return &surfaces_[static_cast<size_t>(n)];
}

int c_Surface::Width(int n) const {
    const Entry* entry = At(n);
    return entry ? entry->width : 0;
}

int c_Surface::Height(int n) const {
    const Entry* entry = At(n);
    return entry ? entry->height : 0;
}

DrawSurface* c_Surface::HDC(int n) const {
    const Entry* entry = At(n);
    return entry ? entry->surface.get() : nullptr;
}
