#include "kc_cfmt.h"
#include "kc_mes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kc_errqu.h"
#include "kc_rpt.h"
#include "kc_strar.h"
#include "kc_strqu.h"

namespace {

// A message file line: at most 256 characters per read.
constexpr int kLineSize = 257;

const char kNoFile[] = "(Message file could not be read)";
const char kNoId[] = "(Message ID not found)";
const char kNoSummary[] = "(Summary message not found)";
const char kNoDetail[] = "(Detailed message not found)";

int post(int code, int line) {
  kc_errqu_post(code, __FILE__, line, "");
  return 1;
}

// Whether an entry line ('#' first) names this id.
bool entry_matches(const char *line, long id) {
  const char *p = line + 1;
  while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
  if (*p == '\0') return false;  // no word: matches no id
  return std::strtol(p, nullptr, 0) == id;
}

// Opens the message file and reads up to the entry line of the id.
// Returns the open file, or null with *missing 1 when the file cannot be
// opened, or null with *missing 0 when no entry has the id.
FILE *open_entry(const Kc_Message *msg, int *missing) {
  *missing = 0;
  FILE *f = msg->message_file[0] ? std::fopen(msg->message_file, "r") : nullptr;
  if (!f) {
    *missing = 1;
    return nullptr;
  }
  char line[kLineSize];
  while (std::fgets(line, sizeof line, f)) {
    if (line[0] == '#' && entry_matches(line, msg->id)) return f;
  }
  // A read error (a folder in place of the file, say) is no "id not found".
  if (std::ferror(f)) *missing = 1;
  std::fclose(f);
  return nullptr;
}

// The text after the marker, cut to 128, newline removed, tokens filled.
void take_text(const Kc_Message *msg, const char *line, char out[KC_MES_TEXT_MAX + 1]) {
  kc_str_ncopy(out, line + 1, KC_MES_TEXT_MAX);
  size_t len = std::strlen(out);
  if (len > 0 && out[len - 1] == '\n') out[--len] = '\0';
  // Catalogues written on Windows end their lines in "\r\n".
  if (len > 0 && out[len - 1] == '\r' && line[len + 1] == '\n') out[--len] = '\0';
  kc_mes_substitute_tokens(msg, out);
}

// Reads digits at *p into a value capped at cap + 1; false when none.
bool read_number(const char **p, int cap, int *value) {
  const char *s = *p;
  if (*s < '0' || *s > '9') return false;
  int v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    if (v <= cap) v = v * 10 + (*s - '0');
  }
  *value = v > cap ? cap + 1 : v;
  *p = s;
  return true;
}

}  // namespace

int kc_mes_init(Kc_Message *msg, long id, const char *path) {
  msg->id = id;
  const char *p = path ? path : "";
  // A path too long for this system is not kept: the message then reads as
  // from an unreadable file, never from a cut (and so different) path.
  if (std::strlen(p) > KC_PATH_MAX) p = "";
  kc_str_ncopy(msg->message_file, p, KC_PATH_MAX);
  std::memset(msg->tokens, 0, sizeof msg->tokens);
  return 0;
}

int kc_mes_set_token(Kc_Message *msg, int n, const char *text) {
  if (n < 1 || n > KC_MES_TOKEN_COUNT) return post(KC_ERR_INVALID, __LINE__);
  kc_str_ncopy(msg->tokens[n - 1], text ? text : "", KC_MES_TEXT_MAX);
  return 0;
}

int kc_mes_get_token(const Kc_Message *msg, int n, char text[KC_MES_TEXT_MAX + 1]) {
  if (n < 1 || n > KC_MES_TOKEN_COUNT) return post(KC_ERR_INVALID, __LINE__);
  kc_str_ncopy(text, msg->tokens[n - 1], KC_MES_TEXT_MAX);
  return 0;
}

int kc_mes_get_id(const Kc_Message *msg, long *id) {
  *id = msg->id;
  return 0;
}

int kc_mes_substitute_tokens(const Kc_Message *msg, char line[KC_MES_TEXT_MAX + 1]) {
  if (!std::strchr(line, '%')) return 0;
  char out[KC_MES_TEXT_MAX + 1];
  int n = 0;
  const char *p = line;
  while (*p && n < KC_MES_TEXT_MAX) {
    if (*p != '%') {
      out[n++] = *p++;
      continue;
    }
    const char *q = p + 1;
    int width = 0, number = 0;
    bool has_width = read_number(&q, KC_MES_TEXT_MAX, &width);
    if (has_width && width > KC_MES_TEXT_MAX) width = KC_MES_TEXT_MAX;
    if (*q != 'T') {
      out[n++] = *p++;
      continue;
    }
    ++q;
    if (!read_number(&q, KC_MES_TOKEN_COUNT, &number) || number < 1 || number > KC_MES_TOKEN_COUNT) {
      out[n++] = *p++;
      continue;
    }
    const char *token = msg->tokens[number - 1];
    int tlen = static_cast<int>(std::strlen(token));
    int take = width > 0 ? width : tlen;
    for (int i = 0; i < take && n < KC_MES_TEXT_MAX; ++i) out[n++] = i < tlen ? token[i] : ' ';
    p = q;
  }
  out[n] = '\0';
  std::memcpy(line, out, static_cast<size_t>(n) + 1);
  return 0;
}

int kc_mes_exists(const Kc_Message *msg, int *found) {
  int missing = 0;
  FILE *f = open_entry(msg, &missing);
  *found = f ? 1 : 0;
  if (f) std::fclose(f);
  return 0;
}

int kc_mes_get_summary(const Kc_Message *msg, char text[KC_MES_TEXT_MAX + 1]) {
  int missing = 0;
  FILE *f = open_entry(msg, &missing);
  if (!f) {
    std::strcpy(text, missing ? kNoFile : kNoId);
    return 0;
  }
  std::strcpy(text, kNoId);  // the file ends inside the entry
  char line[kLineSize];
  while (std::fgets(line, sizeof line, f)) {
    if (line[0] == '*') {
      take_text(msg, line, text);
      break;
    }
    if (line[0] == '#') {
      std::strcpy(text, kNoSummary);
      break;
    }
  }
  std::fclose(f);
  return 0;
}

int kc_mes_get_detail(const Kc_Message *msg, Kc_StrArray *out) {
  if (kc_strar_init(out, 1)) return 1;
  int missing = 0;
  FILE *f = open_entry(msg, &missing);
  if (!f) return kc_strar_set(out, 0, missing ? kNoFile : kNoId);

  Kc_StrQueue lines;
  if (kc_strqu_init(&lines)) {
    std::fclose(f);
    return 1;
  }
  const char *fallback = kNoId;
  int result = 0;
  char line[kLineSize];
  bool in_run = false;
  while (std::fgets(line, sizeof line, f)) {
    if (line[0] == '&') {
      in_run = true;
      char text[KC_MES_TEXT_MAX + 1];
      take_text(msg, line, text);
      if (kc_strqu_push(&lines, text)) {
        result = 1;
        break;
      }
      continue;
    }
    if (in_run) break;  // the first run of detail lines has ended
    if (line[0] == '#') {
      fallback = kNoDetail;
      break;
    }
  }
  std::fclose(f);

  int count = 0;
  if (result == 0) result = kc_strqu_get_count(&lines, &count);
  if (result == 0 && count == 0) result = kc_strar_set(out, 0, fallback);
  if (result == 0 && count > 0) result = kc_strar_resize(out, count);
  for (int i = 0; i < count && result == 0; ++i) {
    char *text = nullptr;
    int found = 0;
    result = kc_strqu_front(&lines, &text, &found);
    if (result == 0 && found) result = kc_strar_set(out, i, text);
    if (result == 0) {
      char *popped = nullptr;
      result = kc_strqu_pop(&lines, &popped, &found);
      kc_free(popped);
    }
  }
  kc_strqu_free(&lines);
  return result;
}

int kc_mes_set_token_from_summary(Kc_Message *msg, int n, long id, const char *path) {
  if (n < 1 || n > KC_MES_TOKEN_COUNT) return post(KC_ERR_INVALID, __LINE__);
  Kc_Message *other = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
  if (!other) return post(KC_ERR_NO_MEMORY, __LINE__);
  kc_mes_init(other, id, path);
  char text[KC_MES_TEXT_MAX + 1];
  int result = kc_mes_get_summary(other, text);
  kc_free(other);
  if (result == 0) result = kc_mes_set_token(msg, n, text);
  return result;
}

int kc_mes_describe(const Kc_Message *msg, Kc_Report *sink) {
  char line[KC_MES_TEXT_MAX + 32];
  kc_cfmt_snprintf(line, sizeof line, "Message %ld", msg->id);
  if (kc_rpt_print_line(sink, line)) return 1;
  int indent = 0;
  kc_rpt_get_indent(sink, &indent);
  kc_rpt_set_indent(sink, indent + 4);
  int result = 0;
  for (int n = 1; n <= KC_MES_TOKEN_COUNT && result == 0; ++n) {
    if (msg->tokens[n - 1][0] == '\0') continue;
    kc_cfmt_snprintf(line, sizeof line, "Token[%d] : %s", n, msg->tokens[n - 1]);
    result = kc_rpt_print_line(sink, line);
  }
  if (result == 0) result = kc_rpt_print_msg_summary(sink, msg);
  if (result == 0) result = kc_rpt_print_msg_detail(sink, msg);
  kc_rpt_set_indent(sink, indent);
  return result;
}

int kc_mes_print(const Kc_Message *msg) {
  Kc_Report rpt;
  kc_rpt_init_console(&rpt);
  int result = kc_rpt_print_line(&rpt, "");
  if (result == 0) result = kc_mes_describe(msg, &rpt);
  kc_rpt_close(&rpt);
  return result;
}
