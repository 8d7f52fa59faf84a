#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace ov::test {

// A certificate authority made in memory the first time a test asks for it,
// and a server certificate it signed for 127.0.0.1 and localhost. Nothing is
// written to disk; the keys die with the test process.
struct TestCertificates {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;
};

const TestCertificates& testCertificates();

// What the code under test is handed so that it trusts the test authority
// (and nothing else). Peer verification stays on.
QSslConfiguration trustingSslConfiguration();

// What the test servers present: the server certificate and its key.
QSslConfiguration serverSslConfiguration();

} // namespace ov::test
