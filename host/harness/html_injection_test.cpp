/*
 * Runs a table of small documents through inject_script with the script text "S" and compares the
 * whole output, so a changed byte anywhere in the page fails too.
 */
#include "harness/html_injection.h"

#include <gtest/gtest.h>

namespace tessaly::harness {
namespace {

TEST(HtmlInjection, GoesAheadOfThePagesScripts) {
  struct Case {
    const char* html;
    const char* expected;
  };
  // The rows walk down the fallbacks: a head tag, upper case with attributes, html without head,
  // doctype alone, no known tag, and empty input, which still yields the script.
  const Case cases[] = {
      {"<!doctype html><html><head><script src=a.js></script></head></html>",
       "<!doctype html><html><head><script>S</script><script src=a.js></script></head></html>"},
      {"<!DOCTYPE html>\n<HTML lang=en>\n<HEAD data-x=\"1\"><title>t</title>",
       "<!DOCTYPE html>\n<HTML lang=en>\n<HEAD data-x=\"1\"><script>S</script><title>t</title>"},
      // <header> is not <head>.
      {"<html><body><header>h</header><script>x</script>",
       "<html><script>S</script><body><header>h</header><script>x</script>"},
      {"<!doctype html><script>x</script>", "<!doctype html><script>S</script><script>x</script>"},
      {"<script>x</script>", "<script>S</script><script>x</script>"},
      {"", "<script>S</script>"},
  };
  // Prints the input document on failure, since the rows have no names.
  for (const Case& c : cases) EXPECT_EQ(inject_script(c.html, "S"), c.expected) << c.html;
}

}  // namespace
}  // namespace tessaly::harness
