/*
 * Builds a self-signed authority and a server certificate signed by it with OpenSSL, entirely in
 * memory, then carries both and the server's key into Qt's types as PEM text. The generation runs
 * on the first call of testCertificates(), and both SSL configurations draw on that one result, so
 * a client with the trusting configuration accepts a server with the other. An OpenSSL step that
 * fails throws through check(), so the exception surfaces in whichever caller asked first.
 */
#include "support/test_certificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace ov::test {

namespace {

// The free function is a template argument, so the deleter holds no state and adds nothing to the
// size of the unique_ptr.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* pointer) const { Free(pointer); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate generation failed: ") + what);
}

KeyPtr makeKey()
{
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    check(key != nullptr, "key");
    return key;
}

// `value` is in OpenSSL's configuration syntax and doubles as the error text. The context supplies
// the subject and issuer that values such as "hash" and "keyid" are computed from, so the
// certificate's public key must be set before this is called. X509_add_ext stores a copy, which is
// why the local extension is freed here.
void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, value);
    check(X509_add_ext(cert, extension, -1) == 1, value);
    X509_EXTENSION_free(extension);
}

// `issuer` null makes a self-signed authority.
CertPtr makeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey)
{
    CertPtr cert(X509_new());
    check(cert != nullptr, "certificate");
    check(X509_set_version(cert.get(), X509_VERSION_3) == 1, "version");
    check(ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial) == 1, "serial");
    // An hour back covers clock skew between the machine and the validity check.
    check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr, "notBefore");
    // 172,800 seconds from now; with the hour back, the certificate is valid for 49 hours in all.
    check(X509_gmtime_adj(X509_getm_notAfter(cert.get()), 2 * 24 * 3600) != nullptr, "notAfter");
    check(X509_set_pubkey(cert.get(), key) == 1, "public key");

    X509_NAME* name = X509_get_subject_name(cert.get());
    check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("Test run"), -1, -1, 0) == 1, "O");
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0) == 1, "CN");
    // An authority is its own issuer, so its subject name must be filled in before it is copied
    // from here.
    X509* signer = issuer ? issuer : cert.get();
    check(X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) == 1, "issuer");

    // Set for both kinds of certificate and before the rest: "keyid:always" below copies the
    // issuer's key identifier and fails if the issuer has none.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (issuer) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        // The host check compares the address or name in the URL with these entries, so a test URL
        // with another host would be rejected.
        addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // The signature covers every field and extension, so signing comes last. X509_sign returns the
    // signature's length, hence the comparison with zero rather than one.
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign");
    return cert;
}

// The pointer leads into the BIO's own buffer; QByteArray copies the bytes, so the result outlives
// the BIO.
QByteArray drain(BIO* bio)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(length));
}

QByteArray certificatePem(X509* cert)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), cert) == 1, "certificate PEM");
    return drain(bio.get());
}

QByteArray keyPem(EVP_PKEY* key)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    // Without a cipher the key is written unencrypted, so QSslKey needs no passphrase to read it.
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    return drain(bio.get());
}

TestCertificates generate()
{
    const KeyPtr authorityKey = makeKey();
    const CertPtr authority = makeCertificate(authorityKey.get(), "Test run authority", 1, nullptr, nullptr);
    const KeyPtr serverKey = makeKey();
    const CertPtr server = makeCertificate(serverKey.get(), "localhost", 2, authority.get(), authorityKey.get());

    TestCertificates result{QSslCertificate(certificatePem(authority.get()), QSsl::Pem),
                            QSslCertificate(certificatePem(server.get()), QSsl::Pem),
                            QSslKey(keyPem(serverKey.get()), QSsl::Ec, QSsl::Pem)};
    // Qt does not throw on PEM it cannot read but returns null objects, so they are checked here.
    check(!result.authority.isNull() && !result.server.isNull() && !result.serverKey.isNull(), "Qt import");
    return result;
}

} // namespace

const TestCertificates& testCertificates()
{
    // Initialised once, even with several threads calling; if generate() throws, the next call
    // tries again.
    static const TestCertificates certificates = generate();
    return certificates;
}

QSslConfiguration trustingSslConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Replaces the default list of authorities instead of adding to it.
    configuration.setCaCertificates({testCertificates().authority});
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return configuration;
}

QSslConfiguration serverSslConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(testCertificates().server);
    configuration.setPrivateKey(testCertificates().serverKey);
    // The server asks its clients for no certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

} // namespace ov::test
