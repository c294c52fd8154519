#!/usr/bin/env bash
# verify-post as the other builds' tests use it: a duel played from the
# command line keeps its words in order and checks out (exit 0), alone and
# with its first post; an edited post and a result whose fingerprint is not
# the announced one fail (exit 1); a wrong command line exits 2, and a number
# longer than its field is refused like a mistyped one.
set -euo pipefail
verify=$1
fail() { echo "$*" >&2; exit 1; }
status() { set +e; "$@" >/dev/null 2>&1; echo $?; set -e; }

thread=$("$verify" play mixed 20 4 4 3 22 4 4 3 "Серый волк" owl)
announcement=$(head -n 1 <<<"$thread")
result=$(tail -n 3 <<<"$thread")
[[ $announcement == "Проверяемая дуэль QV3, смешанное оружие: 20 4 4 3 против 22 4 4 3; отпечаток: QV3-"* ]] \
    || fail "not the first post: $announcement"
grep -q "слова: «Серый волк», «owl»; отпечаток: " <<<"$result" || fail "words: $result"
[ "$(status "$verify" check <<<"$thread")" = 0 ] || fail "the thread did not check"
[ "$(status "$verify" check <<<"$result")" = 0 ] || fail "the result alone did not check"
"$verify" check <<<"$thread" | grep -q "с объявлением ведущего выше" \
    || fail "the thread's fingerprint was not compared"
[ "$(status "$verify" check <<<"${result/(/ (}")" = 1 ] || fail "an edited post passed"

# The same duel played again has a fresh secret: posted under the first
# announcement, it is caught.
again=$("$verify" play mixed 20 4 4 3 22 4 4 3 "Серый волк" owl | tail -n 3)
[ "$(status "$verify" check <<<"$announcement"$'\n'"$again")" = 1 ] \
    || fail "a fresh secret passed against the announcement"

[ "$(status "$verify" play mixed 1133 4 4 3 22 4 4 3 fox owl)" = 1 ] \
    || fail "a combat parameter longer than its field was played"
[ "$(status "$verify" play mixed 20 4 4 3 22 4 4 3 "fox"$'\xe2\x80\x8b' owl)" = 1 ] \
    || fail "an invisible character was played"
[ "$(status "$verify" check extra)" = 2 ] || fail "a wrong command line"
[ "$(status "$verify" play cannons 20 4 4 3 22 4 4 3 fox owl)" = 2 ] || fail "an unknown duel type"
echo "verify-post: all well"
