#!/usr/bin/python3
"""A local stand-in for the cloud service, for the tests only.

Serves HTTPS on 127.0.0.1 at free ports with a certificate authority, server certificates and
an Ed25519 signing key made at start-up, signs every reply the way the instrument checks them,
and can be told to misbehave. One port presents a certificate of the test authority, the other
one of an unrelated authority.

Usage: local_service.py <work folder>
Prints one JSON line: {"port", "roguePort", "caPem", "publicKey"}. Then reads JSON commands, one
per line, from standard input and answers each with one JSON line:
  {"cmd": "route", "path": "/v1/...", "config": {...}}   how to answer a path (see reply_for)
  {"cmd": "requests"}                                    the requests received since the last call
  {"cmd": "reset"}                                       forget routes and requests
End of input stops the service.
"""

import datetime
import ipaddress
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey
from cryptography.x509.oid import NameOID

WORK = sys.argv[1]
SIGNING_KEY = Ed25519PrivateKey.generate()
OTHER_SIGNING_KEY = Ed25519PrivateKey.generate()
LOCK = threading.Lock()
ROUTES = {}
RECEIVED = []


def make_authority(name):
    key = ec.generate_private_key(ec.SECP256R1())
    subject = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, name)])
    now = datetime.datetime.now(datetime.timezone.utc)
    cert = (x509.CertificateBuilder().subject_name(subject).issuer_name(subject)
            .public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=30))
            .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
            .add_extension(x509.KeyUsage(digital_signature=True, key_cert_sign=True, crl_sign=True,
                                         content_commitment=False, key_encipherment=False,
                                         data_encipherment=False, key_agreement=False,
                                         encipher_only=False, decipher_only=False), critical=True)
            .sign(key, hashes.SHA256()))
    return key, cert


def make_server_files(tag, authority_key, authority_cert):
    key = ec.generate_private_key(ec.SECP256R1())
    now = datetime.datetime.now(datetime.timezone.utc)
    cert = (x509.CertificateBuilder()
            .subject_name(x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")]))
            .issuer_name(authority_cert.subject).public_key(key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=30))
            .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]),
                           critical=False)
            .sign(authority_key, hashes.SHA256()))
    cert_path = os.path.join(WORK, tag + "-cert.pem")
    key_path = os.path.join(WORK, tag + "-key.pem")
    with open(cert_path, "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    with open(key_path, "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                  serialization.NoEncryption()))
    return cert_path, key_path


def reply_for(config):
    """The status and body bytes of a route's configuration.

    config members: "status" (default 200); the body as "body" (JSON value), "raw" (text) or
    "size" (a JSON object padded to exactly that many bytes); "fault": one of "tamper",
    "nosig", "upper_sig", "wrong_key", "stall", "redirect", "chunked"; "sigHeader" (the
    signature header's name); "seconds" (how long "stall" waits); "location" (of "redirect").
    """
    status = config.get("status", 200)
    if "raw" in config:
        body = config["raw"].encode("utf-8")
    elif "size" in config:
        size = config["size"]
        body = b'{"status":"ok","pad":"' + b"x" * (size - 24) + b'"}'
    else:
        body = json.dumps(config.get("body", {"status": "ok"})).encode("utf-8")
    return status, body


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.answer("GET")

    def do_POST(self):
        self.answer("POST")

    def answer(self, method):
        length = int(self.headers.get("Content-Length", "0") or 0)
        request_body = self.rfile.read(length) if length > 0 else b""
        path = self.path.split("?")[0].split("#")[0]
        with LOCK:
            RECEIVED.append({"method": method, "path": self.path,
                             "headers": {k.lower(): v for k, v in self.headers.items()},
                             "body": request_body.decode("utf-8", "replace")})
            config = dict(ROUTES.get(path, {"status": 404, "body": {"status": "error", "detail": "not_found"}}))
        fault = config.get("fault", "")
        if fault == "stall":
            time.sleep(config.get("seconds", 10))
            self.close_connection = True
            return
        if fault == "redirect":
            self.send_response(302)
            self.send_header("Location", config.get("location", "/"))
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            return

        status, body = reply_for(config)
        nonce = self.headers.get("X-KORR-Nonce", "")
        message = ("OX4SIG2\n%s\n%s\n%s\n%d\n" % (method, path, nonce, status)).encode("utf-8") + body
        signer = OTHER_SIGNING_KEY if fault == "wrong_key" else SIGNING_KEY
        signature = signer.sign(message).hex()
        if fault == "upper_sig":
            signature = signature.upper()
        if fault == "tamper":
            body = body.replace(b"o", b"0", 1) if b"o" in body else body + b" "

        self.send_response(status)
        if fault != "nosig":
            self.send_header(config.get("sigHeader", "X-KORR-Sig2"), signature)
        self.send_header("Content-Type", "application/json")
        self.send_header("Connection", "close")
        if fault == "chunked":
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for start in range(0, len(body), 1000):
                piece = body[start:start + 1000]
                self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
            self.wfile.write(b"0\r\n\r\n")
        else:
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        self.close_connection = True


def start_server(cert_path, key_path):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert_path, key_path)
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    ca_key, ca_cert = make_authority("OX4 local test authority")
    rogue_key, rogue_cert = make_authority("Unrelated authority")
    server = start_server(*make_server_files("server", ca_key, ca_cert))
    rogue = start_server(*make_server_files("rogue", rogue_key, rogue_cert))
    public_key = SIGNING_KEY.public_key().public_bytes(serialization.Encoding.Raw,
                                                       serialization.PublicFormat.Raw).hex()
    print(json.dumps({"port": server.server_address[1], "roguePort": rogue.server_address[1],
                      "caPem": ca_cert.public_bytes(serialization.Encoding.PEM).decode("ascii"),
                      "publicKey": public_key}), flush=True)

    for line in sys.stdin:
        command = json.loads(line)
        answer = {"ok": True}
        with LOCK:
            if command["cmd"] == "route":
                ROUTES[command["path"]] = command["config"]
            elif command["cmd"] == "requests":
                answer = {"requests": list(RECEIVED)}
                RECEIVED.clear()
            elif command["cmd"] == "reset":
                ROUTES.clear()
                RECEIVED.clear()
        print(json.dumps(answer), flush=True)

    server.shutdown()
    rogue.shutdown()


if __name__ == "__main__":
    main()
