/* Weighings: the measured values of one weighing with its scale, type, unit and series,
   the values of its type's attributes with their change history, and its photos. The
   database gives every new weighing its number; the client never sets it. */

create table WEIGHTING_SERIES (
  ID D_ID not null primary key,
  NAME D_TEXT100 not null,
  IS_ACTIVE D_FLAG default 1 not null,
  NBR integer,
  FORMAT_NUM D_TEXT50,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create unique index UX_WEIGHTING_SERIES_NAME on WEIGHTING_SERIES
  computed by (case when IS_DELETED = 0 then upper(NAME) end);

create table WEIGHTING (
  ID D_ID not null primary key,
  WEIGHT_NBR integer not null,
  ID_SCALE D_ID references SCALE (ID),
  ID_WEIGHTING_TYPE D_ID references WEIGHTING_TYPE (ID),
  ID_WEIGHTING_SERIES D_ID references WEIGHTING_SERIES (ID),
  ACTION_TYPE integer default 0 not null,
  VALUE_REAL D_DOUBLE default 0 not null,
  VALUE_TARE D_DOUBLE default 0 not null,
  VALUE_GROSS D_DOUBLE default 0 not null,
  VALUE_NET D_DOUBLE default 0 not null,
  ALIBI_NBR integer default 0 not null,
  IS_HAND_TARE D_FLAG default 0 not null,
  ID_UNIT D_ID references DICTIONARY_ITEM (ID),
  IS_MODIFIED D_FLAG default 0 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create unique index UX_WEIGHTING_NBR on WEIGHTING (WEIGHT_NBR);
create index IX_WEIGHTING_CREATION on WEIGHTING (CREATION_DATE);
create index IX_WEIGHTING_SCALE on WEIGHTING (ID_SCALE);

create table WEIGHT_ATTR_VALUE (
  ID D_ID not null primary key,
  ID_WEIGHTING D_ID not null references WEIGHTING (ID),
  ID_ATTRIBUTE_TYPE D_ID not null references ATTRIBUTE_TYPE (ID),
  VALUE_INTEGER integer,
  VALUE_FLOAT D_DOUBLE,
  VALUE_DATE D_DATE,
  VALUE_DATETIME D_TIMESTAMP,
  VALUE_TIME D_TIME,
  VALUE_ID_DICT_ITEM D_ID references DICTIONARY_ITEM (ID),
  VALUE_TEXT_100 D_TEXT100,
  VALUE_TEXT_500 D_TEXT500,
  VALUE_BOOLEAN D_FLAG,
  VALUE_ID_ELEMENT D_ID references ELEMENT (ID),
  VALUE_RTF D_MEMO,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create index IX_WEIGHT_ATTR_VALUE_WEIGHTING on WEIGHT_ATTR_VALUE (ID_WEIGHTING, ID_ATTRIBUTE_TYPE);

/* One row per change of a stored weighing's value after the weighing was created: the
   new value as the history shows it. */
create table WEIGHT_ATTR_VALUE_HIST (
  ID D_ID not null primary key,
  ID_WEIGHTING D_ID not null references WEIGHTING (ID),
  ID_ATTRIBUTE_TYPE D_ID not null,
  ID_DICT_DATA_TYPE D_ID,
  VALUE_INT integer,
  VALUE_FLOAT D_DOUBLE,
  VALUE_DATETIME D_TIMESTAMP,
  VALUE_TEXT D_TEXT500,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create index IX_WEIGHT_ATTR_VALUE_HIST_W on WEIGHT_ATTR_VALUE_HIST (ID_WEIGHTING);

create table WEIGHTING_PHOTO (
  ID D_ID not null primary key,
  ID_WEIGHTING D_ID not null references WEIGHTING (ID),
  CAMERA_NBR integer not null,
  PHOTO_TYPE integer default 0 not null,
  FILE_PATH D_TEXT500,
  FILE_PHOTO D_BLOB,
  FILE_PHOTO_MIN D_BLOB,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create index IX_WEIGHTING_PHOTO_WEIGHTING on WEIGHTING_PHOTO (ID_WEIGHTING);

/* A weighing's values and photos are written with it: they never keep it alive. */
insert into REFERENCE_CHILD (TABLE_NAME, CHILD_TABLE, CHILD_COLUMN) values ('WEIGHTING', 'WEIGHT_ATTR_VALUE', 'ID_WEIGHTING');
insert into REFERENCE_CHILD (TABLE_NAME, CHILD_TABLE, CHILD_COLUMN) values ('WEIGHTING', 'WEIGHT_ATTR_VALUE_HIST', 'ID_WEIGHTING');
insert into REFERENCE_CHILD (TABLE_NAME, CHILD_TABLE, CHILD_COLUMN) values ('WEIGHTING', 'WEIGHTING_PHOTO', 'ID_WEIGHTING');

create sequence GEN_WEIGHTING_SERIES;
alter sequence GEN_WEIGHTING_SERIES restart with 300;
create sequence GEN_WEIGHTING;
alter sequence GEN_WEIGHTING restart with 300;
create sequence GEN_WEIGHT_ATTR_VALUE;
alter sequence GEN_WEIGHT_ATTR_VALUE restart with 300;
create sequence GEN_WEIGHT_ATTR_VALUE_HIST;
alter sequence GEN_WEIGHT_ATTR_VALUE_HIST restart with 300;
create sequence GEN_WEIGHTING_PHOTO;
alter sequence GEN_WEIGHTING_PHOTO restart with 300;

set term ^ ;

/* Weighing types, attribute types and elements used by weighings stay (deactivated). */
create or alter procedure WEIGHTING_TYPE_IS_REFERENCED (ID D_ID)
returns (IS_REFERENCED D_FLAG)
as
begin
  IS_REFERENCED = 0;
  if (exists (select 1 from SCALE_WEIGHT_TYPE l join SCALE s on s.ID = l.ID_SCALE
              where l.ID_WEIGHTING_TYPE = :ID and l.IS_DELETED = 0 and s.IS_DELETED = 0)
      or exists (select 1 from WEIGHTING w where w.ID_WEIGHTING_TYPE = :ID)) then
    IS_REFERENCED = 1;
end^

create or alter procedure ATTRIBUTE_TYPE_IS_REFERENCED (ID D_ID)
returns (IS_REFERENCED D_FLAG)
as
begin
  IS_REFERENCED = 0;
  if (exists (select 1 from ELEM_ATTR_TYPE p where p.ID_ATTRIBUTE_TYPE = :ID and p.IS_DELETED = 0)
      or exists (select 1 from ELEM_ATTR_VALUE v where v.ID_ATTRIBUTE_TYPE = :ID and v.IS_DELETED = 0)
      or exists (select 1 from WEIGHT_ATTR_TYPE w where w.ID_ATTRIBUTE_TYPE = :ID and w.IS_DELETED = 0)
      or exists (select 1 from WEIGHT_ATTR_VALUE v where v.ID_ATTRIBUTE_TYPE = :ID and v.IS_DELETED = 0)) then
    IS_REFERENCED = 1;
end^

create or alter procedure ELEMENT_IS_REFERENCED (ID D_ID)
returns (IS_REFERENCED D_FLAG)
as
begin
  IS_REFERENCED = 0;
  if (exists (select 1 from ELEM_ATTR_VALUE v join ELEMENT e on e.ID = v.ID_ELEMENT
              where v.VALUE_ID_ELEMENT = :ID and v.ID_ELEMENT <> :ID and v.IS_DELETED = 0
              and e.IS_DELETED = 0)
      or exists (select 1 from WEIGHT_ATTR_VALUE w where w.VALUE_ID_ELEMENT = :ID and w.IS_DELETED = 0)) then
    IS_REFERENCED = 1;
end^

/* Saves a weighing.
   ID 0: a new weighing. It takes the next number of the counter; its edit date equals
   its creation date, so it does not look changed. STATUS 1, NEW_ID.
   ID above 0, IS_DELETED 1: marks it deleted and keeps its values. STATUS 2.
   ID above 0: an edit. From the stored-weighing window (ACTION_TYPE 0) only the type
   and the series change: the measured values, the alibi number and the hand-tare flag
   stay as they were weighed. The weighing step of an unattended weighing (ACTION_TYPE
   2) writes the measured values. STATUS 2.
   A non-empty ID_TEXT_SERIES names the series; a missing one is created.
   STATUS 0: the weighing to edit does not exist; nothing is written. */
create procedure WEIGHTING_INSERT_UPDATE (
  ID D_ID, ACTION_TYPE integer, IS_DELETED D_FLAG, ID_SCALE D_ID, ID_WEIGHTING_TYPE D_ID, ID_USER D_ID,
  ID_TEXT_SERIES D_TEXT100, VALUE_REAL D_DOUBLE, VALUE_TARE D_DOUBLE, VALUE_GROSS D_DOUBLE,
  VALUE_NET D_DOUBLE, ALIBI_NBR integer, IS_HAND_TARE D_FLAG, ID_UNIT D_ID, SERIES_NBR integer,
  FORMAT_NUM D_TEXT50)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable ID_SERIES D_ID;
declare variable NBR integer;
declare variable NOW D_TIMESTAMP;
begin
  NEW_ID = ID;
  STATUS = 0;
  NOW = current_timestamp;
  if (coalesce(ID, 0) > 0 and not exists (select 1 from WEIGHTING w where w.ID = :ID)) then
    exit;
  if (coalesce(IS_DELETED, 0) = 1) then
  begin
    if (coalesce(ID, 0) > 0) then
      update WEIGHTING set IS_DELETED = 1, EDIT_DATE = :NOW, ID_EDITOR = :ID_USER, IS_MODIFIED = 1
      where ID = :ID;
    STATUS = 2;
    exit;
  end
  ID_SERIES = null;
  if (trim(coalesce(ID_TEXT_SERIES, '')) <> '') then
  begin
    select first 1 s.ID from WEIGHTING_SERIES s
    where s.IS_DELETED = 0 and upper(s.NAME) = upper(trim(:ID_TEXT_SERIES))
    into :ID_SERIES;
    if (ID_SERIES is null) then
    begin
      ID_SERIES = next value for GEN_WEIGHTING_SERIES;
      insert into WEIGHTING_SERIES (ID, NAME, IS_ACTIVE, NBR, FORMAT_NUM, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:ID_SERIES, trim(:ID_TEXT_SERIES), 1, :SERIES_NBR, :FORMAT_NUM, 0, :NOW, :ID_USER);
    end
  end
  if (coalesce(ID, 0) = 0) then
  begin
    NEW_ID = next value for GEN_WEIGHTING;
    NBR = next value for GEN_WEIGHT_NBR;
    insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES, ACTION_TYPE,
      VALUE_REAL, VALUE_TARE, VALUE_GROSS, VALUE_NET, ALIBI_NBR, IS_HAND_TARE, ID_UNIT, IS_MODIFIED,
      IS_DELETED, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR)
    values (:NEW_ID, :NBR, :ID_SCALE, :ID_WEIGHTING_TYPE, :ID_SERIES, coalesce(:ACTION_TYPE, 0),
      coalesce(:VALUE_REAL, 0), coalesce(:VALUE_TARE, 0), coalesce(:VALUE_GROSS, 0), coalesce(:VALUE_NET, 0),
      coalesce(:ALIBI_NBR, 0), coalesce(:IS_HAND_TARE, 0), :ID_UNIT, 0, 0, :NOW, :ID_USER, :NOW, :ID_USER);
    /* The values written in this transaction belong to the new weighing: they are no change. */
    rdb$set_context('USER_TRANSACTION', 'TARVALO_NEW_WEIGHTING', :NEW_ID);
    STATUS = 1;
    exit;
  end
  if (coalesce(ACTION_TYPE, 0) = 2) then
    update WEIGHTING set ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE, ID_WEIGHTING_SERIES = :ID_SERIES,
      VALUE_REAL = coalesce(:VALUE_REAL, 0), VALUE_TARE = coalesce(:VALUE_TARE, 0),
      VALUE_GROSS = coalesce(:VALUE_GROSS, 0), VALUE_NET = coalesce(:VALUE_NET, 0),
      ALIBI_NBR = coalesce(:ALIBI_NBR, 0), IS_HAND_TARE = coalesce(:IS_HAND_TARE, 0),
      ACTION_TYPE = 2, EDIT_DATE = :NOW, ID_EDITOR = :ID_USER
    where ID = :ID;
  else
    update WEIGHTING w set w.ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE, w.ID_WEIGHTING_SERIES = :ID_SERIES,
      w.EDIT_DATE = :NOW, w.ID_EDITOR = :ID_USER,
      w.IS_MODIFIED = iif(w.ID_WEIGHTING_TYPE is distinct from :ID_WEIGHTING_TYPE
                          or w.ID_WEIGHTING_SERIES is distinct from :ID_SERIES, 1, w.IS_MODIFIED)
    where w.ID = :ID;
  STATUS = 2;
end^

/* Saves one attribute value of a weighing. ID 0 with a stored value of the same
   attribute updates that one. A changed value of a weighing created earlier is kept
   in the history and marks the weighing changed; the values written with a new
   weighing are not a change. STATUS 1 (NEW_ID), 2; -1 the weighing or the attribute
   type does not exist. */
create procedure WEIGHT_ATTR_VALUE_INSERT_UPDATE (
  ID D_ID, ID_WEIGHTING D_ID, ID_ATTRIBUTE_TYPE D_ID, IS_DELETED D_FLAG, ID_USER D_ID,
  value_integer integer, value_float D_DOUBLE, value_date D_DATE, value_datetime D_TIMESTAMP,
  value_time D_TIME, value_id_dict_item D_ID, value_text_100 D_TEXT100, value_text_500 D_TEXT500,
  value_boolean D_FLAG, value_id_element D_ID, value_rtf D_MEMO)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable DATA_TYPE D_ID;
declare variable IS_NEW_WEIGHING D_FLAG;
declare variable CHANGED D_FLAG;
declare variable NOW D_TIMESTAMP;
declare variable HIST_TEXT D_TEXT500;
begin
  NEW_ID = ID;
  STATUS = -1;
  NOW = current_timestamp;
  if (value_id_dict_item <= 0) then value_id_dict_item = null;
  if (value_id_element <= 0) then value_id_element = null;
  if (not exists (select 1 from WEIGHTING w where w.ID = :ID_WEIGHTING)) then
    exit;
  select a.ID_DICT_DATA_TYPE from ATTRIBUTE_TYPE a where a.ID = :ID_ATTRIBUTE_TYPE into :DATA_TYPE;
  if (row_count = 0) then
    exit;
  IS_NEW_WEIGHING = iif(rdb$get_context('USER_TRANSACTION', 'TARVALO_NEW_WEIGHTING') = cast(:ID_WEIGHTING as varchar(20)), 1, 0);
  if (coalesce(ID, 0) = 0) then
    select first 1 v.ID from WEIGHT_ATTR_VALUE v
    where v.ID_WEIGHTING = :ID_WEIGHTING and v.ID_ATTRIBUTE_TYPE = :ID_ATTRIBUTE_TYPE and v.IS_DELETED = 0
    into :ID;
  ID = coalesce(ID, 0);
  if (coalesce(IS_DELETED, 0) = 1) then
  begin
    if (ID > 0) then
      update WEIGHT_ATTR_VALUE set IS_DELETED = 1, EDIT_DATE = :NOW, ID_EDITOR = :ID_USER
      where ID = :ID and ID_WEIGHTING = :ID_WEIGHTING;
    STATUS = 2;
    exit;
  end
  CHANGED = 1;
  if (ID = 0) then
  begin
    NEW_ID = next value for GEN_WEIGHT_ATTR_VALUE;
    insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_INTEGER, VALUE_FLOAT, VALUE_DATE,
      VALUE_DATETIME, VALUE_TIME, VALUE_ID_DICT_ITEM, VALUE_TEXT_100, VALUE_TEXT_500, VALUE_BOOLEAN,
      VALUE_ID_ELEMENT, VALUE_RTF, IS_DELETED, CREATION_DATE, ID_AUTHOR)
    values (:NEW_ID, :ID_WEIGHTING, :ID_ATTRIBUTE_TYPE, :value_integer, :value_float, :value_date,
      :value_datetime, :value_time, :value_id_dict_item, :value_text_100, :value_text_500, :value_boolean,
      :value_id_element, :value_rtf, 0, :NOW, :ID_USER);
    STATUS = 1;
  end
  else
  begin
    if (exists (select 1 from WEIGHT_ATTR_VALUE v where v.ID = :ID
        and v.VALUE_INTEGER is not distinct from :value_integer and v.VALUE_FLOAT is not distinct from :value_float
        and v.VALUE_DATE is not distinct from :value_date and v.VALUE_DATETIME is not distinct from :value_datetime
        and v.VALUE_TIME is not distinct from :value_time
        and v.VALUE_ID_DICT_ITEM is not distinct from :value_id_dict_item
        and v.VALUE_TEXT_100 is not distinct from :value_text_100
        and v.VALUE_TEXT_500 is not distinct from :value_text_500
        and v.VALUE_BOOLEAN is not distinct from :value_boolean
        and v.VALUE_ID_ELEMENT is not distinct from :value_id_element)) then
      CHANGED = 0;
    NEW_ID = ID;
    update WEIGHT_ATTR_VALUE set VALUE_INTEGER = :value_integer, VALUE_FLOAT = :value_float,
      VALUE_DATE = :value_date, VALUE_DATETIME = :value_datetime, VALUE_TIME = :value_time,
      VALUE_ID_DICT_ITEM = :value_id_dict_item, VALUE_TEXT_100 = :value_text_100,
      VALUE_TEXT_500 = :value_text_500, VALUE_BOOLEAN = :value_boolean, VALUE_ID_ELEMENT = :value_id_element,
      VALUE_RTF = :value_rtf, EDIT_DATE = :NOW, ID_EDITOR = :ID_USER
    where ID = :ID;
    STATUS = 2;
  end
  if (IS_NEW_WEIGHING = 1 or CHANGED = 0) then
    exit;
  HIST_TEXT = null;
  if (DATA_TYPE = 16) then
    select i.NAME from DICTIONARY_ITEM i where i.ID = :value_id_dict_item into :HIST_TEXT;
  else if (DATA_TYPE = 21) then
    select substring(e.NAME from 1 for 500) from ELEMENT e where e.ID = :value_id_element into :HIST_TEXT;
  else if (DATA_TYPE = 17) then
    HIST_TEXT = value_text_100;
  else if (DATA_TYPE in (18, 24)) then
    HIST_TEXT = value_text_500;
  insert into WEIGHT_ATTR_VALUE_HIST (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, ID_DICT_DATA_TYPE, VALUE_INT,
    VALUE_FLOAT, VALUE_DATETIME, VALUE_TEXT, IS_DELETED, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR)
  values (next value for GEN_WEIGHT_ATTR_VALUE_HIST, :ID_WEIGHTING, :ID_ATTRIBUTE_TYPE, :DATA_TYPE,
    iif(:DATA_TYPE = 19, :value_boolean, :value_integer), :value_float,
    coalesce(:value_datetime, cast(:value_date as timestamp), cast('1899-12-30 ' || :value_time as timestamp)),
    :HIST_TEXT, 0, :NOW, :ID_USER, :NOW, :ID_USER);
  update WEIGHTING set EDIT_DATE = :NOW, ID_EDITOR = :ID_USER, IS_MODIFIED = 1 where ID = :ID_WEIGHTING;
end^

/* A photo of a weighing: kept on disk (FILE_PATH, no bytes) or in the database (bytes,
   no path). STATUS 1 (NEW_ID), 2; -1 the weighing does not exist. */
create procedure WEIGHTING_PHOTO_INSERT_UPDATE (
  ID D_ID, ID_WEIGHTING D_ID, CAMERA_NBR integer, PHOTO_TYPE integer, FILE_PATH D_TEXT500,
  FILE_PHOTO D_BLOB, FILE_PHOTO_MIN D_BLOB, IS_DELETED D_FLAG, ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
begin
  NEW_ID = ID;
  STATUS = -1;
  if (not exists (select 1 from WEIGHTING w where w.ID = :ID_WEIGHTING)) then
    exit;
  if (coalesce(IS_DELETED, 0) = 1) then
  begin
    if (coalesce(ID, 0) > 0) then
      update WEIGHTING_PHOTO set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
      where ID = :ID and ID_WEIGHTING = :ID_WEIGHTING;
    STATUS = 2;
    exit;
  end
  if (coalesce(ID, 0) = 0) then
  begin
    NEW_ID = next value for GEN_WEIGHTING_PHOTO;
    insert into WEIGHTING_PHOTO (ID, ID_WEIGHTING, CAMERA_NBR, PHOTO_TYPE, FILE_PATH, FILE_PHOTO, FILE_PHOTO_MIN,
      IS_DELETED, CREATION_DATE, ID_AUTHOR)
    values (:NEW_ID, :ID_WEIGHTING, :CAMERA_NBR, coalesce(:PHOTO_TYPE, 0), :FILE_PATH, :FILE_PHOTO,
      :FILE_PHOTO_MIN, 0, current_timestamp, :ID_USER);
    STATUS = 1;
    exit;
  end
  update WEIGHTING_PHOTO set CAMERA_NBR = :CAMERA_NBR, PHOTO_TYPE = coalesce(:PHOTO_TYPE, 0),
    FILE_PATH = :FILE_PATH, FILE_PHOTO = :FILE_PHOTO, FILE_PHOTO_MIN = :FILE_PHOTO_MIN,
    EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
  where ID = :ID and ID_WEIGHTING = :ID_WEIGHTING;
  STATUS = 2;
end^

/* One weighing with its scale: ID and NAME are the scale's. */
create procedure SCALE_WEIGHTING_SELECT (ID_WEIGHTING D_ID)
returns (
  ID D_ID, NAME D_TEXT50, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  WEIGHT_ID_UNIT D_ID, WEIGHT_NBR varchar(20), WEIGHT_ID_WEIGHT_TYPE D_ID, WEIGHT_IS_DELETED D_FLAG,
  WEIGHT_VALUE_NET D_DOUBLE, WEIGHT_VALUE_GROSS D_DOUBLE, WEIGHT_VALUE_TARE D_DOUBLE, WEIGHT_VALUE_REAL D_DOUBLE,
  WEIGHT_ID_AUTHOR D_ID, WEIGHT_ID_EDITOR D_ID, WEIGHT_CREATION_DATE D_TIMESTAMP, WEIGHT_EDIT_DATE D_TIMESTAMP,
  WEIGHT_ALIBI_NBR integer, WEIGHT_ID_SERIES D_ID, WEIGHT_SERIES_NAME D_TEXT100, WEIGHT_IS_HAND_TARE D_FLAG)
as
begin
  for select s.ID, s.NAME, s.CREATION_DATE, s.ID_AUTHOR, s.EDIT_DATE, s.ID_EDITOR,
             w.ID_UNIT, cast(w.WEIGHT_NBR as varchar(20)), w.ID_WEIGHTING_TYPE, w.IS_DELETED,
             w.VALUE_NET, w.VALUE_GROSS, w.VALUE_TARE, w.VALUE_REAL, w.ID_AUTHOR, w.ID_EDITOR,
             w.CREATION_DATE, w.EDIT_DATE, w.ALIBI_NBR, w.ID_WEIGHTING_SERIES, r.NAME, w.IS_HAND_TARE
      from WEIGHTING w
      left join SCALE s on s.ID = w.ID_SCALE
      left join WEIGHTING_SERIES r on r.ID = w.ID_WEIGHTING_SERIES
      where w.ID = :ID_WEIGHTING
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR,
           :WEIGHT_ID_UNIT, :WEIGHT_NBR, :WEIGHT_ID_WEIGHT_TYPE, :WEIGHT_IS_DELETED,
           :WEIGHT_VALUE_NET, :WEIGHT_VALUE_GROSS, :WEIGHT_VALUE_TARE, :WEIGHT_VALUE_REAL, :WEIGHT_ID_AUTHOR,
           :WEIGHT_ID_EDITOR, :WEIGHT_CREATION_DATE, :WEIGHT_EDIT_DATE, :WEIGHT_ALIBI_NBR, :WEIGHT_ID_SERIES,
           :WEIGHT_SERIES_NAME, :WEIGHT_IS_HAND_TARE
  do suspend;
end^

/* The recorded changes of a weighing's values, oldest first. */
create procedure WEIGHT_ATTR_VALUE_SELECT_HIST (ID_WEIGHTING D_ID)
returns (
  ID D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID, ID_ATTRIBUTE_TYPE D_ID, ID_DICT_DATA_TYPE D_ID,
  value_int integer, value_float D_DOUBLE, value_datetime D_TIMESTAMP, value_text D_TEXT500)
as
begin
  for select h.ID, h.EDIT_DATE, h.ID_EDITOR, h.ID_ATTRIBUTE_TYPE, h.ID_DICT_DATA_TYPE, h.VALUE_INT,
             h.VALUE_FLOAT, h.VALUE_DATETIME, h.VALUE_TEXT
      from WEIGHT_ATTR_VALUE_HIST h
      where h.ID_WEIGHTING = :ID_WEIGHTING and h.IS_DELETED = 0
      order by h.EDIT_DATE, h.ID
      into :ID, :EDIT_DATE, :ID_EDITOR, :ID_ATTRIBUTE_TYPE, :ID_DICT_DATA_TYPE, :value_int, :value_float,
           :value_datetime, :value_text
  do suspend;
end^

/* One row per attribute of the weighing's type, in the type's order: ID is the stored
   value row, 0 with Null values when the weighing has none. */
create procedure WEIGHT_ATTR_VALUE_SELECT_LIST (ID_WEIGHTING D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  ID_ATTRIBUTE_TYPE D_ID, ID_WEIGHTING_TYPE D_ID, IS_ACTIVE D_FLAG, ID_DICT_DATA_TYPE D_ID, ID_KIND D_ID,
  HAS_TARE D_FLAG, value_integer integer, value_float D_DOUBLE, value_date D_DATE, value_datetime D_TIMESTAMP,
  value_time D_TIME, value_id_dict_item D_ID, value_dict D_NAME, value_text_100 D_TEXT100,
  value_text_500 D_TEXT500, value_boolean D_FLAG, value_id_element D_ID, value_elem D_NAME, value_rtf D_MEMO)
as
begin
  for select coalesce(v.ID, 0), a.NAME, v.CREATION_DATE, v.ID_AUTHOR, v.EDIT_DATE, v.ID_EDITOR,
             p.ID_ATTRIBUTE_TYPE, p.ID_WEIGHTING_TYPE, a.IS_ACTIVE, a.ID_DICT_DATA_TYPE, a.ID_KIND,
             iif(a.ID_DICT_DATA_TYPE = 21 and exists (
                   select 1 from ELEM_ATTR_TYPE e where e.ID_ELEMENT_TYPE = a.ID_KIND
                   and e.ID_ATTRIBUTE_TYPE = 13 and e.IS_DELETED = 0), 1, 0),
             v.VALUE_INTEGER, v.VALUE_FLOAT, v.VALUE_DATE, v.VALUE_DATETIME, v.VALUE_TIME, v.VALUE_ID_DICT_ITEM,
             di.NAME, v.VALUE_TEXT_100, v.VALUE_TEXT_500, v.VALUE_BOOLEAN, v.VALUE_ID_ELEMENT, el.NAME, v.VALUE_RTF
      from WEIGHTING w
      join WEIGHT_ATTR_TYPE p on p.ID_WEIGHTING_TYPE = w.ID_WEIGHTING_TYPE and p.IS_DELETED = 0
      join ATTRIBUTE_TYPE a on a.ID = p.ID_ATTRIBUTE_TYPE
      left join WEIGHT_ATTR_VALUE v on v.ID = (select first 1 x.ID from WEIGHT_ATTR_VALUE x
                                               where x.ID_WEIGHTING = w.ID
                                               and x.ID_ATTRIBUTE_TYPE = p.ID_ATTRIBUTE_TYPE
                                               and x.IS_DELETED = 0 order by x.ID)
      left join DICTIONARY_ITEM di on di.ID = v.VALUE_ID_DICT_ITEM
      left join ELEMENT el on el.ID = v.VALUE_ID_ELEMENT
      where w.ID = :ID_WEIGHTING
      order by p.NUMBER_ON_LIST, p.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ID_ATTRIBUTE_TYPE,
           :ID_WEIGHTING_TYPE, :IS_ACTIVE, :ID_DICT_DATA_TYPE, :ID_KIND, :HAS_TARE, :value_integer,
           :value_float, :value_date, :value_datetime, :value_time, :value_id_dict_item, :value_dict,
           :value_text_100, :value_text_500, :value_boolean, :value_id_element, :value_elem, :value_rtf
  do suspend;
end^

/* The photos of one weighing (ID_WEIGHTING_IN above 0), or of the weighings of a
   period (Null: no limit), a scale and a weighing type (0: all). */
create procedure WEIGHTING_PHOTO_SEARCH (
  ID_WEIGHTING_IN D_ID, DATE_START D_TIMESTAMP, DATE_STOP D_TIMESTAMP, ID_SCALE_IN D_ID,
  ID_WEIGHTING_TYPE_IN D_ID)
returns (
  ID D_ID, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  PHOTO_TYPE integer, CAMERA_NBR integer, FILE_PATH D_TEXT500, FILE_PHOTO D_BLOB, ID_WEIGHTING D_ID,
  WEIGHT_NBR varchar(20))
as
begin
  for select p.ID, p.CREATION_DATE, p.ID_AUTHOR, p.EDIT_DATE, p.ID_EDITOR, p.PHOTO_TYPE, p.CAMERA_NBR,
             p.FILE_PATH, p.FILE_PHOTO, p.ID_WEIGHTING, cast(w.WEIGHT_NBR as varchar(20))
      from WEIGHTING_PHOTO p join WEIGHTING w on w.ID = p.ID_WEIGHTING
      where p.IS_DELETED = 0
        and (coalesce(:ID_WEIGHTING_IN, 0) = 0 or p.ID_WEIGHTING = :ID_WEIGHTING_IN)
        and (coalesce(:ID_WEIGHTING_IN, 0) > 0 or (
              (:DATE_START is null or w.CREATION_DATE >= :DATE_START)
              and (:DATE_STOP is null or w.CREATION_DATE <= :DATE_STOP)
              and (coalesce(:ID_SCALE_IN, 0) = 0 or w.ID_SCALE = :ID_SCALE_IN)
              and (coalesce(:ID_WEIGHTING_TYPE_IN, 0) = 0 or w.ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE_IN)))
      order by p.ID_WEIGHTING, p.CAMERA_NBR, p.ID
      into :ID, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :PHOTO_TYPE, :CAMERA_NBR, :FILE_PATH,
           :FILE_PHOTO, :ID_WEIGHTING, :WEIGHT_NBR
  do suspend;
end^

set term ; ^

commit;
