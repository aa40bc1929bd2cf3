#pragma once

// The first byte of an input to a target that reads several kinds of file picks the kind (modulo the
// count); the seeds are written with these.
namespace fuzz {

enum MetafileKind : unsigned char { kWindowsMetafile, kEnhancedMetafile, kMetafileKinds };

enum ProgramFile : unsigned char { kPalette, kBorders, kHolidays, kOldCalendar, kSchedule, kProgramFileKinds };

enum BrowserFile : unsigned char {
    kAlbumIndex,
    kThumbPackage,
    kFolderCache,
    kFavourites,
    kBookmarks,
    kPreview,
    kBrowserFileKinds
};

} // namespace fuzz
