/*
 * Creates a self-signed certificate authority in memory and issues TLS server certificates under
 * it. The constructor makes the authority's key, certificate and PEM text; each Issue call then
 * makes a fresh key and a certificate signed with the authority's key, and returns both as PEM.
 * Both paths fill the basic fields, add the extensions and sign last, since the signature covers
 * everything before it. They draw serial numbers from one shared counter, and a failed OpenSSL
 * step surfaces as std::runtime_error.
 */
#include "platformserver/CertificateAuthority.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <stdexcept>

namespace PlatformServer {

namespace {

// These deleters let unique_ptr release the OpenSSL objects when a later Check throws.
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertificatePtr = std::unique_ptr<X509, CertificateFree>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("certificate authority: ") + what + " failed");
}

KeyPtr NewKey() {
  KeyPtr key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key generation");
  return key;
}

// The writer must return 1, as OpenSSL's PEM functions do on success. The data pointer belongs to
// the BIO, so the text is copied out before the BIO is freed.
std::string Pem(const std::function<int(BIO*)>& write) {
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  Check(bio != nullptr && write(bio.get()) == 1, "PEM writing");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

void AddExtension(X509* certificate, X509V3_CTX* context, int nid, const std::string& value) {
  X509_EXTENSION* extension = X509V3_EXT_nconf_nid(nullptr, context, nid, value.c_str());
  Check(extension != nullptr, "extension");
  // X509_add_ext stores its own copy, with -1 meaning at the end. The extension is therefore freed
  // here in either case, and before the Check that may throw.
  const int added = X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
  Check(added == 1, "adding an extension");
}

// A certificate for the key and common name, issued by issuer (itself when
// null), not yet signed.
CertificatePtr NewCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer, long serial) {
  CertificatePtr certificate(X509_new());
  Check(certificate != nullptr, "X509_new");
  // X.509 counts versions from zero, so 2 means version 3, the one that allows extensions.
  Check(X509_set_version(certificate.get(), 2) == 1, "version");
  Check(ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial) == 1, "serial");
  // The start lies an hour back so that a peer whose clock runs slightly slow still accepts the
  // certificate. The end is 30 * 24 * 3600 = 2,592,000 seconds from now.
  Check(X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600) != nullptr, "validity");
  Check(X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 30L * 24 * 3600) != nullptr, "validity");
  Check(X509_set_pubkey(certificate.get(), key) == 1, "public key");
  // The name is owned by the certificate and edited in place. OpenSSL limits a common name to 64
  // characters, so a longer one fails the Check below.
  X509_NAME* name = X509_get_subject_name(certificate.get());
  Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                                   -1, -1, 0) == 1,
        "subject");
  Check(X509_set_issuer_name(certificate.get(), issuer != nullptr ? X509_get_subject_name(issuer) : name) == 1,
        "issuer");
  return certificate;
}

}  // namespace

// Defined here, so the constructor and destructor, which need the complete type, must stay in this
// source too.
struct CertificateAuthority::Keys {
  KeyPtr key;
  CertificatePtr certificate;
};

CertificateAuthority::CertificateAuthority(const std::string& commonName) : keys_(std::make_unique<Keys>()) {
  keys_->key = NewKey();
  keys_->certificate = NewCertificate(keys_->key.get(), commonName, nullptr, serial_++);
  X509* certificate = keys_->certificate.get();
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // Issuer and subject are the same certificate, as it signs itself. The context must be set
  // before the extensions, because "hash" derives the key identifier from the subject's public
  // key.
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  AddExtension(certificate, &context, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(certificate, &context, NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(certificate, &context, NID_subject_key_identifier, "hash");
  // X509_sign returns the signature's size, not 1, hence the test for more than 0.
  Check(X509_sign(certificate, keys_->key.get(), EVP_sha256()) > 0, "signing");
  certificatePem_ = Pem([certificate](BIO* bio) { return PEM_write_bio_X509(bio, certificate); });
}

CertificateAuthority::~CertificateAuthority() = default;

CertificateAuthority::Issued CertificateAuthority::Issue(const std::vector<std::string>& dnsNames) {
  // Must precede front(), which is undefined on an empty list.
  Check(!dnsNames.empty(), "a certificate without names");
  KeyPtr key = NewKey();
  CertificatePtr certificate = NewCertificate(key.get(), dnsNames.front(), keys_->certificate.get(), serial_++);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, keys_->certificate.get(), certificate.get(), nullptr, nullptr, 0);
  std::string names;
  for (const std::string& dns : dnsNames) names += (names.empty() ? "DNS:" : ",DNS:") + dns;
  names += ",IP:127.0.0.1";
  AddExtension(certificate.get(), &context, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(certificate.get(), &context, NID_key_usage, "critical,digitalSignature,keyEncipherment");
  AddExtension(certificate.get(), &context, NID_ext_key_usage, "serverAuth");
  AddExtension(certificate.get(), &context, NID_subject_alt_name, names);
  // Copies the subject key identifier that the constructor gave the authority's certificate;
  // "always" makes this fail if that identifier is absent.
  AddExtension(certificate.get(), &context, NID_authority_key_identifier, "keyid:always");
  Check(X509_sign(certificate.get(), keys_->key.get(), EVP_sha256()) > 0, "signing");
  Issued issued;
  X509* raw = certificate.get();
  EVP_PKEY* rawKey = key.get();
  issued.certificatePem = Pem([raw](BIO* bio) { return PEM_write_bio_X509(bio, raw); });
  // With no cipher given, the key is written unencrypted and can be loaded without a passphrase.
  issued.privateKeyPem =
      Pem([rawKey](BIO* bio) { return PEM_write_bio_PrivateKey(bio, rawKey, nullptr, nullptr, 0, nullptr, nullptr); });
  return issued;
}

}  // namespace PlatformServer
