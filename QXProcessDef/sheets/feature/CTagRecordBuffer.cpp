/*
 * Writes and reads records through one cursor. A writer calls BeginRecord, WriteU32 and then
 * CloseRecord; a reader calls FindRecord and then ReadU32 within the payload it found. A failure
 * while writing is sticky: later write calls do nothing, so one check of Failed at the end is
 * enough.
 */
#include "sheets/feature/CTagRecordBuffer.h"

CTagRecordBuffer::CTagRecordBuffer(std::uint8_t* base, std::uint32_t size)
    : m_pBase(base), m_pEnd(base + size), m_pPayloadEnd(base + size), m_pCursor(base) {}

std::uint32_t CTagRecordBuffer::Get(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void CTagRecordBuffer::Put(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void CTagRecordBuffer::BeginRecord(std::uint32_t tag) {
  if (m_bFailed || m_pEnd - m_pCursor < 8) {
    m_bFailed = true;
    return;
  }
  m_pRecord = m_pCursor;
  Put(m_pCursor, tag);
  // The length stays 0 until CloseRecord fills it in; a record left open would send FindRecord
  // into its payload for the next header.
  Put(m_pCursor + 4, 0);
  m_pCursor += 8;
}

void CTagRecordBuffer::WriteU32(std::uint32_t value) {
  if (m_bFailed || m_pEnd - m_pCursor < 4) {
    m_bFailed = true;
    return;
  }
  Put(m_pCursor, value);
  m_pCursor += 4;
}

void CTagRecordBuffer::CloseRecord() {
  if (m_bFailed || !m_pRecord) {
    m_bFailed = true;
    return;
  }
  // Counts the payload only: after two values the cursor is 16 past the record start, so the
  // length is 8.
  Put(m_pRecord + 4, static_cast<std::uint32_t>(m_pCursor - m_pRecord - 8));
}

// An absent tag returns false and leaves the cursor and the failed flag as they were.
bool CTagRecordBuffer::FindRecord(std::uint32_t tag) {
  std::uint8_t* p = m_pBase;
  // Each step moves at least the 8 header bytes, so the search ends.
  while (m_pEnd - p >= 8) {
    const std::uint32_t length = Get(p + 4);
    if (static_cast<std::uint64_t>(length) > static_cast<std::uint64_t>(m_pEnd - p - 8)) {
      m_bFailed = true;  // damaged, not merely absent
      return false;
    }
    if (Get(p) == tag) {
      m_pRecord = p;
      m_pCursor = p + 8;
      m_pPayloadEnd = p + 8 + length;
      m_bFailed = false;
      return true;
    }
    p += 8 + length;
  }
  return false;
}

bool CTagRecordBuffer::ReadU32(std::uint32_t* value) {
  if (m_bFailed || m_pPayloadEnd - m_pCursor < 4) {
    m_bFailed = true;
    return false;
  }
  *value = Get(m_pCursor);
  m_pCursor += 4;
  return true;
}
