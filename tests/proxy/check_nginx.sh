#!/bin/sh
# nginx parses the table's proxy configuration as a server would load it: in an http block of a
# main configuration of its own, with a certificate made for the check where the real one goes.
set -eu
config=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=table.example.org \
  -keyout "$work/privkey.pem" -out "$work/fullchain.pem" 2>/dev/null
sed "s|/etc/letsencrypt/live/table.example.org/|$work/|" "$config" > "$work/site.conf"
cat > "$work/nginx.conf" <<END
pid $work/nginx.pid;
error_log $work/error.log;
events {}
http {
    access_log off;
    include $work/site.conf;
}
END
nginx -t -q -p "$work" -c "$work/nginx.conf"
