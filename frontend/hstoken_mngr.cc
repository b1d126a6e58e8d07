// Token store: the tokens of the current parse in pages of 1024. A table of page
// buffers holds the pages first..end-1; pages wholly before the oldest token the
// parser still needs are recycled as buffers for the next page numbers.
#include "frontend/hstoken_mngr.h"

#include <algorithm>

#include "frontend/hestor.h"
#include "frontend/hsgrammar_tables.h"
#include "frontend/hsmem_mngr.h"

long hs_last_token = 0;
long hs_current_token = 0;
long hs_next_token_to_stack = 0;
long hs_oldest_needed_token = 0;
HsToken** hs_token_pages = nullptr;
long hs_token_first_number = 0;
long hs_token_end_page = 0;
HsToken* hs_token_fill = nullptr;
HsToken* hs_token_fill_end = nullptr;

namespace {

HsToken**& pages = hs_token_pages;  // slot i holds page first_page + i
long table_capacity = 0;
long first_page = 0;  // the page number of slot 0
long& end_page = hs_token_end_page;
HsScanFunction scan = nullptr;
long eof_code = 0;

HsToken* new_page() {
  return static_cast<HsToken*>(hs_mem_get(sizeof(HsToken) * HS_TOKEN_PAGE));
}

// Slot 0 now holds page p.
void set_first_page(long p) {
  first_page = p;
  hs_token_first_number = p * HS_TOKEN_PAGE;
}

// The page of token n (n >= 0).
long page_of(long n) {
  return static_cast<long>(static_cast<unsigned long>(n) / HS_TOKEN_PAGE);
}

// Token n, which must lie on a page of the table.
HsToken& slot(long n) {
  return pages[page_of(n) - first_page][static_cast<unsigned long>(n) % HS_TOKEN_PAGE];
}

bool stored(long n) {
  return pages != nullptr && n >= 0 && page_of(n) >= first_page && page_of(n) < end_page;
}

// The next token finds its page through the call again (the numbers or pages changed).
void forget_fill() {
  hs_token_fill = hs_token_fill_end = nullptr;
}

}  // namespace

void hstoken_mngr(long code, long page_count) {
  forget_fill();
  switch (code) {
    case HS_PHASE_OPEN:
      if (pages != nullptr) hstoken_mngr(HS_PHASE_CLOSE);
      if (page_count < 1) page_count = 1;
      pages =
          static_cast<HsToken**>(hs_mem_get(sizeof(HsToken*) * static_cast<size_t>(page_count)));
      for (long i = 0; i < page_count; ++i) pages[i] = new_page();
      table_capacity = page_count;
      set_first_page(0);
      end_page = page_count;
      hs_oldest_needed_token = 0;
      break;
    case HS_PHASE_INIT:
      hs_current_token = 0;
      hs_next_token_to_stack = 0;
      hs_last_token = 0;
      // A new parse numbers its tokens from 0 again: nothing of it may be recycled yet.
      hs_oldest_needed_token = 0;
      break;
    case HS_PHASE_FINAL:
      end_page -= first_page;
      set_first_page(0);
      break;
    case HS_PHASE_CLOSE:
      if (pages == nullptr) break;
      for (long i = 0; i < end_page - first_page; ++i) hs_mem_release(pages[i]);
      hs_mem_release(pages);
      pages = nullptr;
      table_capacity = 0;
      set_first_page(0);
      end_page = 0;
      break;
    default:
      break;
  }
}

void hs_token_set_scanner(HsScanFunction scan_function, long eof) {
  scan = scan_function;
  eof_code = eof;
}

void hs_token_make_room(long n) {
  forget_fill();
  if (pages == nullptr || n < 0) return;
  long slots = end_page - first_page;
  long k = hs_oldest_needed_token / HS_TOKEN_PAGE - first_page;
  if (k > 0) {
    k = std::min(k, slots);
    std::rotate(pages, pages + k, pages + slots);
    set_first_page(first_page + k);
    end_page += k;
  }
  long page = n / HS_TOKEN_PAGE;
  if (page < end_page) return;
  long needed = page + 1 - first_page;
  if (needed > table_capacity) {
    long grown = std::max(needed, table_capacity * 2);
    pages =
        static_cast<HsToken**>(hs_mem_resize(pages, sizeof(HsToken*) * static_cast<size_t>(grown)));
    table_capacity = grown;
  }
  for (long i = slots; i < needed; ++i) pages[i] = new_page();
  end_page = page + 1;
}

HsToken* hs_token_new_slot_making_room() {
  long n = hs_last_token + 1;
  hs_token_make_room(n);
  if (!stored(n)) hstrap("hstoken_mngr", "append");
  hs_last_token = n;
  HsToken* at = &slot(n);
  // The following tokens of this page need no call.
  hs_token_fill = at + 1;
  hs_token_fill_end = at + (HS_TOKEN_PAGE - static_cast<unsigned long>(n) % HS_TOKEN_PAGE);
  return at;
}

void hs_token_append(const HsToken& token) {
  *hs_token_new_slot() = token;
}

HsToken* hs_token_get_scanning(long n) {
  if (n < 0 || pages == nullptr || n / HS_TOKEN_PAGE < first_page) return nullptr;
  if (n <= hs_last_token) return &slot(n);
  // Token 0 is the End Of File token that starts every parse, not the end of the input.
  while (hs_last_token == 0 || slot(hs_last_token).code != eof_code) {
    if (scan == nullptr) return nullptr;
    scan();
    if (n <= hs_last_token) return &slot(n);
  }
  const HsToken end = slot(hs_last_token);
  while (hs_last_token < n) hs_token_append(end);
  return &slot(n);
}

long hs_token_replace(const HsToken* tokens, long m, long s, long k) {
  if (m < 0 || k < 0 || !stored(s) || s + k > hs_last_token + 1)
    hstrap("hstoken_mngr", "replace tokens");
  forget_fill();
  long d = m - k;
  if (d > 0) {
    hs_token_make_room(hs_last_token + d);
    for (long i = hs_last_token; i >= s + k; --i) slot(i + d) = slot(i);
  } else if (d < 0) {
    for (long i = s + k; i <= hs_last_token; ++i) slot(i + d) = slot(i);
  }
  hs_last_token += d;
  for (long i = 0; i < m; ++i) slot(s + i) = tokens[i];
  return s;
}
