#pragma once
// Entry points of libcobranca.so, as a host calls them (resolved with dlsym by name).
#ifdef __cplusplus
#define COBRANCA_C extern "C"
#else
#define COBRANCA_C
#endif
#define COBRANCA_EXPORT COBRANCA_C __attribute__((visibility("default")))

// Connection settings: "SERVER NAME=…", "USER NAME=…", "PASSWORD=…", "DEFAULT COMPANY=…" lines, in the
// system's single-byte code page. The two leading arguments are ignored.
COBRANCA_EXPORT void DBSyncXE(void* ignorado1, void* ignorado2, const char* configuracao);
COBRANCA_EXPORT void SetEmpresa(double empresa);
COBRANCA_EXPORT void LibExit(void);
COBRANCA_EXPORT void Ex_F_ArquivoRetorno(void* ignorado, bool modal);

typedef void (*DBSyncXE_t)(void*, void*, const char*);
typedef void (*SetEmpresa_t)(double);
typedef void (*LibExit_t)(void);
typedef void (*Ex_F_ArquivoRetorno_t)(void*, bool);
