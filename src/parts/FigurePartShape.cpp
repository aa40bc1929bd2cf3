/*
 * Moves library outlines between archive bytes and shape records, and turns one record into an
 * editable part. WriteFigurePartsFile and Store set the field order that ReadFigurePartsFile and
 * Load must follow exactly. Archive errors travel as exceptions through Load and become a plain
 * false in ReadFigurePartsFile.
 */
#include "parts/FigurePartShape.h"

#include "parts/KxBezierParts.h"
#include "parts/KxPolyParts.h"
#include "platform/archive/Archive.h"

#include <limits>

using platform::Archive;
using platform::ArchiveException;

namespace {

// Store writes two integers for each point, x and y.
constexpr std::size_t kPointBytes = 8;

} // namespace

void FIGURE_PART_SHAPE::Serialize(Archive& ar)
{
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void FIGURE_PART_SHAPE::Store(Archive& ar) const
{
    ar.WriteString(name);
    ar.WriteInt(bezier);
    ar.WriteInt(closed);
    ar.WriteInt(static_cast<std::int32_t>(points.size()));
    for (const POINT& p : points) {
        ar.WriteInt(p.x);
        ar.WriteInt(p.y);
    }
}

void FIGURE_PART_SHAPE::Load(Archive& ar)
{
    name = ar.ReadString();
    bezier = ar.ReadInt();
    closed = ar.ReadInt();
    const std::int32_t count = ar.ReadInt();
    if (count < 0)
        throw ArchiveException(ArchiveException::Cause::BadFormat, "a negative point count");
    // A count of 1000 needs 8000 bytes still unread, so a damaged count fails here and not in
    // resize.
    ar.CheckRemaining(static_cast<std::uint64_t>(count), kPointBytes);
    points.resize(static_cast<std::size_t>(count));
    for (POINT& p : points) {
        p.x = ar.ReadInt();
        p.y = ar.ReadInt();
    }
}

std::unique_ptr<CKxParts> FIGURE_PART_SHAPE::MakePart() const
{
    // The parts take an int count, which a larger size would not survive in the cast below.
    if (points.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    const int n = static_cast<int>(points.size());
    std::unique_ptr<CKxParts> made;
    if (bezier == 1) {
        auto part = std::make_unique<CKxBezierParts>();
        // A refused outline leaves made empty, which becomes the null result.
        if (part->SetLibraryShape(points.data(), n, closed))
            made = std::move(part);
    } else {
        auto part = std::make_unique<CKxPolyParts>();
        if (part->SetLibraryShape(points.data(), n, closed))
            made = std::move(part);
    }
    if (made)
        made->Normalize(true);
    return made;
}

int FIGURE_PART_SHAPE::GetDrawnPointCount() const
{
    const auto n =
        static_cast<long long>(std::min<std::size_t>(points.size(), std::numeric_limits<int>::max()));
    if (bezier == 0)
        return static_cast<int>(n);
    if (n < 4)
        return 0;
    // The first segment takes four points and later ones three more: 9 points give 8 / 3 * 3 + 1 =
    // 7, leaving out the last two.
    return static_cast<int>((n - 1) / 3 * 3 + 1);
}

bool ReadFigurePartsFile(const QByteArray& bytes, std::vector<FIGURE_PART_SHAPE>& shapes)
{
    try {
        Archive ar(bytes);
        // The left operand runs first, so the magic is consumed before the version and a foreign
        // file ends the test there.
        if (ar.ReadString() != FIGURE_PART_SHAPE::kMagic || ar.ReadDword() != FIGURE_PART_SHAPE::kVersion)
            return false;
        const std::uint32_t count = ar.ReadDword();
        if (count == 0 || count > FIGURE_PART_SHAPE::kMaxShapes)
            return false;
        // Reading into a local vector keeps the caller's shapes whole when a later shape throws.
        std::vector<FIGURE_PART_SHAPE> read(count);
        for (FIGURE_PART_SHAPE& shape : read)
            shape.Serialize(ar);
        shapes = std::move(read);
        return true;
    } catch (const ArchiveException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

QByteArray WriteFigurePartsFile(const std::vector<FIGURE_PART_SHAPE>& shapes)
{
    Archive ar;
    ar.WriteString(FIGURE_PART_SHAPE::kMagic);
    ar.WriteDword(FIGURE_PART_SHAPE::kVersion);
    ar.WriteDword(static_cast<std::uint32_t>(shapes.size()));
    for (const FIGURE_PART_SHAPE& shape : shapes)
        shape.Store(ar);
    return ar.bytes();
}
