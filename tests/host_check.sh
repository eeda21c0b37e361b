#!/usr/bin/env bash
# The demo host loads the module, hands its connection over, opens the supplies window and takes
# its picture; the hand-over rows (with the password) are gone afterwards.
set -euo pipefail
bin="$1"
db="t_host_$$"
createdb -T "${KAVRO_TEST_TEMPLATE:-kavro_template}" "$db"
trap 'dropdb --if-exists "$db"' EXIT
png="$(mktemp --suffix=.png)"
PGUSER=ana PGPASSWORD="$KAVRO_DEMO_PASSWORD" "$bin/supplies-host" --screenshot "$png" "dbname=$db"
test -s "$png"
left=$(psql -X -At -d "$db" -c "SELECT count(*) FROM kavro.kavro_session")
rm -f "$png"
[ "$left" = 0 ] || { echo "hand-over rows left behind: $left"; exit 1; }
echo "host ok"
