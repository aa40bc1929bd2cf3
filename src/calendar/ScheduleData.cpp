/*
 * Stores and loads one schedule entry through an archive. The two halves of Serialize must keep
 * the same field order, since nothing in the stream labels the fields.
 */
#include "calendar/ScheduleData.h"

#include "image/WMF.h"
#include "platform/archive/Archive.h"

using platform::ArchiveObject;

PV2_IMPLEMENT_SERIAL(CScheduleData, ArchiveObject, 0)

CScheduleData::CScheduleData() = default;

CScheduleData::~CScheduleData() = default;

void CScheduleData::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(m_nYear);
        ar.WriteInt(m_nMonth);
        ar.WriteInt(m_nDay);
        ar.WriteString(m_strMemo);
        ar.WriteInt(m_nRestDay);
        ar.WriteString(m_strMarkName);
        ar.WriteDword(m_pMark ? 1 : 0);
        if (m_pMark)
            m_pMark->Serialize(ar);
        return;
    }
    m_nYear = ar.ReadInt();
    m_nMonth = ar.ReadInt();
    m_nDay = ar.ReadInt();
    m_strMemo = ar.ReadString();
    m_nRestDay = ar.ReadInt();
    m_strMarkName = ar.ReadString();
    // Dropped first, so that an entry loaded again without a mark does not keep its old picture.
    m_pMark.reset();
    if (ar.ReadDword() == 1) {
        // Handed to the member only once it has loaded, so a read that throws leaves m_pMark null.
        auto mark = std::make_unique<CWMF>();
        mark->Serialize(ar);
        m_pMark = std::move(mark);
    }
}
