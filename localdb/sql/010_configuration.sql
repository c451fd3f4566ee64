/* Configuration, rights and version of the local database. */

CREATE TABLE PIP_WERSJA (
  NR_WERSJI INTEGER NOT NULL
);

/* Report rights, a whole copy of the host table brxreports. */
CREATE TABLE PIP_AUTH (
  BALDOID      VARCHAR(10),
  IMIE         VARCHAR(50),
  NAZWISKO     VARCHAR(80),
  LIB          VARCHAR(10),
  BRANCH       INTEGER,
  NAZWARAPORTU VARCHAR(30),
  WERSJA       VARCHAR(20)
);
CREATE INDEX PIP_AUTH_USER ON PIP_AUTH (BALDOID, NAZWARAPORTU);

/* Bonus rate per mechanic grade, a copy of plqk0pq01.PIP_BONUS. */
CREATE TABLE PIP_BONUS (
  GRADE      VARCHAR(10),
  GRADE_DESC VARCHAR(60),
  BONUS      NUMERIC(15, 4)
);

/* Working hours of the workshops (RCP control), edited in the settings dialog. */
CREATE TABLE PIP_CONTROL_PARAM (
  ID     INTEGER NOT NULL,
  BRANCH INTEGER NOT NULL,
  SDATE  DATE NOT NULL,
  FDATE  DATE,
  STIME  NUMERIC(6, 2),
  FTIME  NUMERIC(6, 2),
  CONSTRAINT PK_PIP_CONTROL_PARAM PRIMARY KEY (ID)
);
CREATE GENERATOR GEN_PIP_CONTROL_PARAM_ID;

/* Configuration of the unattended stock job, one row per job key (the whole first argument). */
CREATE TABLE MAIL_CONFIG (
  PAR1    VARCHAR(100) NOT NULL,
  LIB     VARCHAR(20),
  BRANCH  VARCHAR(10),
  MAIL_TO VARCHAR(500),
  MAIL_CC VARCHAR(500)
);

/* The user's part list of the report of parts sold per employee. */
CREATE TABLE LISTA_PART (
  ID       INTEGER NOT NULL,
  PARTCODE VARCHAR(3),
  PART     VARCHAR(27),
  OPIS     VARCHAR(30),
  CONSTRAINT PK_LISTA_PART PRIMARY KEY (ID)
);
CREATE GENERATOR GEN_LISTA_PART_ID;

COMMIT;
