/* scenario.txt beside this DLL: "set" lines choose how the runtime answers, "do" lines are the
 * steps run one after another on the window thread once the start page has been asked for.
 * Other lines (what the test then expects) are the test script's. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runtime.h"

/* Reads the scenario file into settings and a list of steps, then plays the steps through messages
   to a hidden window. read_scenario runs at load; create_step_window must run before later or
   start_steps, which post to that window. step_procedure runs one step per message and posts the
   next, or sets a timer when the step has to wait. The same window runs the tasks queued by later.
   Results left unset here are zero, which is S_OK. */
Scenario scenario = {.copies = 1};

enum { kMaxSteps = 128, kStepMessage = WM_APP + 40, kTaskMessage = WM_APP + 41 };
/* A wait is tried again every 20 ms up to 1500 times, so it gives up after about 30 seconds. */
enum { kWaitTimer = 1, kWaitPeriodMs = 20, kMaxWaits = 1500 };

static char steps[kMaxSteps][512];
static int step_count;
static int next_step;
static int steps_started;
static int waits;
static HWND step_window;

/* Base 0 accepts the 0x form, and the unsigned parse keeps failure codes, whose top bit is set,
   from being clamped as strtol would do. */
static HRESULT parse_hresult(const char* text) { return (HRESULT)strtoul(text, NULL, 0); }

static void read_setting(char* line) {
  char word[64] = "", value[64] = "", extra[160] = "";
  int copies = 1;
  sscanf(line, "%63s %63s", word, value);
  if (strcmp(word, "runtime") == 0) {
    scenario.runtime_missing = strcmp(value, "missing") == 0;
  } else if (strcmp(word, "environment-fails") == 0) {
    scenario.environment_result = parse_hresult(value);
  } else if (strcmp(word, "controller-fails") == 0) {
    scenario.controller_result = parse_hresult(value);
    scenario.controller_failures = 1;
    /* The count is optional: without a third word sscanf leaves the 1 set above, and
       "controller-fails 0x80004005 2" makes it 2. */
    sscanf(line, "%*s %*s %d", &scenario.controller_failures);
  } else if (strcmp(word, "script-fails") == 0) {
    scenario.script_result = parse_hresult(value);
  } else if (strcmp(word, "navigate-fails") == 0) {
    scenario.navigate_result = parse_hresult(value);
  } else if (strcmp(word, "refuse-wake-ups") == 0) {
    scenario.wake_ups_to_refuse = atoi(value);
  } else if (strcmp(word, "save-dialog") == 0) {
    /* save-dialog NAME: every save dialog answers the file NAME beside the DLL */
    const char* name = line + strlen(word);
    while (*name == ' ') ++name;
    /* Copied from the line and not from value, which ends at the first space, so the name may
       contain spaces. */
    snprintf(scenario.save_dialog_file, sizeof scenario.save_dialog_file, "%s", name);
  } else if (strcmp(word, "print-dialog") == 0) {
    /* print-dialog accept COPIES collate|separate PRINTER NAME, print-dialog cancel, or
     * print-dialog system (the system's dialog, accepted as it opens) */
    scenario.print_dialog_accepts = strcmp(value, "accept") == 0;
    scenario.print_dialog_of_the_system = strcmp(value, "system") == 0;
    /* Both the count and the printer must be read for any of the three to change. "print-dialog
       accept 2 collate Office Printer" gives 2 copies, collated, on "Office Printer";
       "print-dialog cancel" keeps the defaults. */
    if (sscanf(line, "%*s %*s %d %*s %159[^\n]", &copies, extra) == 2) {
      scenario.copies = copies;
      scenario.collate = strstr(line, " collate ") != NULL;
      MultiByteToWideChar(CP_UTF8, 0, extra, -1, scenario.printer, 128);
    }
  } else {
    record("scenario: unknown setting: %s", line);
  }
}

void read_scenario(void) {
  wchar_t path[MAX_PATH];
  beside_dll(L"scenario.txt", path, MAX_PATH);
  FILE* file = _wfopen(path, L"r");
  /* Without a scenario file the defaults stand and there are no steps. */
  if (file == NULL) return;
  char line[512];
  while (fgets(line, sizeof line, file) != NULL) {
    /* Cuts the line end, which would otherwise become part of a file name, an address or a
       message. */
    line[strcspn(line, "\r\n")] = 0;
    if (strncmp(line, "set ", 4) == 0) {
      read_setting(line + 4);
    } else if (strncmp(line, "do ", 3) == 0 && step_count < kMaxSteps) {
      /* Steps keep their order in the file; "do" lines after the first 128 are ignored. */
      snprintf(steps[step_count++], sizeof steps[0], "%s", line + 3);
    }
  }
  fclose(file);
}

/* One step; answers 0 when the step waits and will run again. */
static int run_step(const char* step) {
  char word[32] = "", first[256] = "", second[32] = "";
  int x = 0, y = 0, number = 0;
  sscanf(step, "%31s", word);
  /* Counts from the start of the step, so the word has to follow "do " directly, without a second
     space. */
  const char* rest = step + strlen(word);
  while (*rest == ' ') ++rest;
  if (strcmp(word, "request") == 0) {
    raise_resource_request(rest);
  } else if (strcmp(word, "message") == 0) {
    /* message SOURCE TEXT; "{chosen}" in TEXT stands for the last file a save dialog chose */
    sscanf(rest, "%255s", first);
    const char* text = rest + strlen(first);
    while (*text == ' ') ++text;
    char message[2048];
    with_chosen_file(text, message, sizeof message);
    raise_web_message(first, message);
  } else if (strcmp(word, "wait-answers") == 0) {
    number = atoi(rest);
    /* posted_answers counts from the start of the run, not from the previous wait: after
       "wait-answers 2", waiting for one more takes "wait-answers 3". */
    if (posted_answers < number) {
      if (++waits <= kMaxWaits) return 0;
      /* A timeout is only logged; the step then counts as done and the remaining steps still run. */
      record("timed out waiting for answer %d", number);
    }
    waits = 0;
  } else if (strcmp(word, "navigation") == 0 || strcmp(word, "new-window") == 0) {
    sscanf(rest, "%255s %31s", first, second);
    const int by_user = strcmp(second, "user") == 0;
    /* The second letter tells the two words apart: "na" for navigation, "ne" for new-window. */
    if (word[0] == 'n' && word[1] == 'a') {
      raise_navigation(first, by_user);
    } else {
      raise_new_window(first, by_user);
    }
  } else if (strcmp(word, "process-failed") == 0) {
    raise_process_failed(atoi(rest));
  } else if (strcmp(word, "focus") == 0) {
    /* Sent, not posted, so the window has handled the focus before the next step is queued. */
    SendMessageW(parent_window, WM_SETFOCUS, 0, 0);
  } else if (strcmp(word, "activate") == 0) {
    SendMessageW(parent_window, WM_ACTIVATE, WA_ACTIVE, 0);
  } else if (strcmp(word, "window") == 0) {
    record_window();
  } else if (strcmp(word, "point") == 0) {
    sscanf(rest, "%d %d", &x, &y);
    record_point(x, y);
  } else if (strcmp(word, "file") == 0) {
    record_file(rest);
  } else if (strcmp(word, "close") == 0) {
    PostMessageW(parent_window, WM_CLOSE, 0, 0); /* as Alt+F4 does */
  } else {
    record("scenario: unknown step: %s", step);
  }
  return 1;
}

/* Going through the message queue between steps lets a task that a step queued with later run
   before the next step, as its message was posted first. */
static void post_next_step(void) {
  if (step_window != NULL) PostMessageW(step_window, kStepMessage, 0, 0);
}

/* Travels in the message's lParam; step_procedure frees it after the task has run, while the
   argument is the task's own to release. */
typedef struct PostedTask {
  Task task;
  void* argument;
} PostedTask;

static LRESULT CALLBACK step_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == kTaskMessage) {
    PostedTask* posted = (PostedTask*)l;
    posted->task(posted->argument);
    free(posted);
    return 0;
  }
  if (message == kStepMessage || (message == WM_TIMER && w == kWaitTimer)) {
    /* SetTimer repeats until killed, so it is stopped here and set again only if the step still
       waits. A waiting step posts no step message, which leaves a single chain running. */
    KillTimer(window, kWaitTimer);
    if (next_step >= step_count) return 0;
    if (run_step(steps[next_step])) {
      ++next_step;
      post_next_step();
    } else {
      SetTimer(window, kWaitTimer, kWaitPeriodMs, NULL);
    }
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

/* Call it on the window thread: a window's messages go to the thread that created it, so tasks and
   steps run there. Later calls do nothing. */
void create_step_window(void) {
  if (step_window != NULL) return;
  WNDCLASSW window_class = {0};
  window_class.lpfnWndProc = step_procedure;
  window_class.hInstance = GetModuleHandleW(NULL);
  window_class.lpszClassName = L"ScriptedRuntimeSteps";
  RegisterClassW(&window_class);
  step_window = CreateWindowExW(0, L"ScriptedRuntimeSteps", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                                window_class.hInstance, NULL);
}

void later(Task task, void* argument) {
  PostedTask* posted = malloc(sizeof *posted);
  posted->task = task;
  posted->argument = argument;
  PostMessageW(step_window, kTaskMessage, 0, (LPARAM)posted);
}

/* Only the first call counts, so a second navigation does not start another chain of steps. */
void start_steps(void) {
  if (steps_started) return;
  steps_started = 1;
  post_next_step();
}
