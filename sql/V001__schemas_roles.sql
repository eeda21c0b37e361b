-- Business-area schemas, the module's roles and Oracle-compatible helpers.
-- Naming rule for package routines: schema.package.routine becomes schema.package__routine
-- (see docs/database.md).

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kavro_user') THEN
        CREATE ROLE kavro_user NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kavro_admin') THEN
        CREATE ROLE kavro_admin NOLOGIN;
    END IF;
END
$$;

CREATE SCHEMA IF NOT EXISTS kavro;
CREATE SCHEMA IF NOT EXISTS kavro_mat;
CREATE SCHEMA IF NOT EXISTS kavro_fis;
CREATE SCHEMA IF NOT EXISTS kavro_ven;
CREATE SCHEMA IF NOT EXISTS kavro_fin;
CREATE SCHEMA IF NOT EXISTS kavro_ger;
CREATE SCHEMA IF NOT EXISTS kavro_pcp;
CREATE SCHEMA IF NOT EXISTS kavro_agr;
CREATE SCHEMA IF NOT EXISTS kavro_pec;
CREATE SCHEMA IF NOT EXISTS kavro_pdv;
CREATE SCHEMA IF NOT EXISTS kavro_rh;
CREATE SCHEMA IF NOT EXISTS tavrolin$aud;

GRANT USAGE ON SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin, kavro_ger, kavro_pcp,
    kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud TO kavro_user;

-- Every later table, sequence and routine of these schemas is usable by kavro_user.
ALTER DEFAULT PRIVILEGES IN SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin, kavro_ger,
    kavro_pcp, kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud
    GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO kavro_user;
ALTER DEFAULT PRIVILEGES IN SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin, kavro_ger,
    kavro_pcp, kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud
    GRANT USAGE, SELECT ON SEQUENCES TO kavro_user;
ALTER DEFAULT PRIVILEGES IN SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin, kavro_ger,
    kavro_pcp, kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud
    GRANT EXECUTE ON FUNCTIONS TO kavro_user;

-- The one-row table that Oracle statements select constants from.
CREATE OR REPLACE VIEW public.dual AS SELECT 'X'::varchar(1) AS dummy;
GRANT SELECT ON public.dual TO PUBLIC;

-- Trigram matching for "contains" searches on large registries.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
