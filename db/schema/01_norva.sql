-- Schema NORVA: session-wide tables of the host (configuration, users, audit, key lists).
-- Portable DDL: the installer translates the few engine-specific pieces (money and percentage types,
-- BLOB, sequences, index names) for SQLite; PostgreSQL runs it as written.

CREATE TABLE NORVA.CONFIG_NORVA (
    ID_CONFIG_NORVA INTEGER NOT NULL PRIMARY KEY,
    ATIVA_LOG_AUDITORIA INTEGER,
    CALCULO_MORA VARCHAR(20)
);

-- Lists of keys that a query tests for membership (one element per row, in the column of its type).
CREATE TABLE NORVA.CLAUSULA_IN (
    CHAVE INTEGER NOT NULL,
    NUMERO NUMERIC,
    DATA TIMESTAMP,
    CARACTER VARCHAR(4000)
);
CREATE INDEX IX_CLAUSULA_IN_CHAVE ON NORVA.CLAUSULA_IN (CHAVE);

CREATE TABLE NORVA.EMPRESAS_PERMITIDAS (
    CODIGO_EMPRESA INTEGER NOT NULL PRIMARY KEY
);

CREATE TABLE NORVA.LOG_NORVA (
    USUARIO VARCHAR(50),
    DATA TIMESTAMP,
    FORM VARCHAR(50),
    ACTION VARCHAR(50),
    OBSERVACAO VARCHAR(50)
);

-- Database users known to the host, with the numeric id that instruction rows record.
CREATE TABLE NORVA.USUARIO (
    ID_USUARIO INTEGER NOT NULL PRIMARY KEY,
    NOME VARCHAR(30) NOT NULL UNIQUE
);

-- Window rights per user: 1 forbids; a missing row or a null allows.
CREATE TABLE NORVA.DIREITO_USUARIO (
    USUARIO VARCHAR(30) NOT NULL PRIMARY KEY,
    NO_INSERT INTEGER,
    NO_UPDATE INTEGER,
    NO_DELETE INTEGER
);

CREATE SEQUENCE NORVA.SQ_USUARIO;
